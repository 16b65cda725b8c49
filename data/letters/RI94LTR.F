State #1 Tax Due Instruct
Your %STATE1 return shows a balance due of %DUEST1.
Mail your payment with that state's payment voucher and its
return by the due date given in its instructions.
