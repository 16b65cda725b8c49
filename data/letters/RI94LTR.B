Opening-Mailed Return    
Re: 1994 New Jersey Income Tax Return

Dear Client:

Enclosed is your 1994 New Jersey income tax return, prepared
from the information you gave us. Please review it carefully.
If anything is incomplete or incorrect, call our office before
you file the return.

To file your return:

  1. Sign and date the return. On a joint return both spouses
     must sign.
  2. Attach the state copies of your W-2 and 1099-R forms that
     show New Jersey tax withheld.
  3. Mail the return to the New Jersey Division of Taxation at
     the address given in the filing instructions. Returns for
     1994 are due by April 17, 1995.
