State Tax Due Instruct.  
Amount to pay with your return:  %DUE

Please pay the balance due by April 17, 1995. Make your check
or money order payable to "State of New Jersey - TGI" and write
your social security number and "1994 NJ-1040" on it. Mail it
in the same envelope as your return.
%VOUCHER
Interest and penalties are charged on tax that is not paid by
the due date.
