Statement Body           
                    STATEMENT FOR SERVICES

For the preparation of your 1994 New Jersey income tax return
with the following forms and schedules:

%CONTENTS

                                   Amount due:  %FEE

Payment is due on receipt. Thank you.
