Closing Paragraph        
Please keep a copy of this return and of your records for at
least three years. If you receive a notice from the New Jersey
Division of Taxation about this return, send us a copy at once.

Thank you for letting us prepare your return. We look forward
to serving you again next year.

Sincerely,



%PNAME
