Tax Summary              
Your 1994 New Jersey return shows:

     Refund due to you ....................  %REFUND
     Overpayment credited to 1995 tax .....  %CREDIT
     Balance due ..........................  %DUE
     Underpayment addition included .......  %PENALTY
