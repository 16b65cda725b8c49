Quarterly Payments       
Estimated tax payments for 1995:

Please make your 1995 New Jersey estimated tax payments with
the enclosed NJ-1040-ES vouchers. Make each check payable to
"State of New Jersey - TGI", write your social security number
on it, and mail it with its voucher by the due date:

     1st payment due April 17, 1995 .......  %QTR1
     2nd payment due June 15, 1995 ........  %QTR2
     3rd payment due September 15, 1995 ...  %QTR3
     4th payment due January 16, 1996 .....  %QTR4
