State #2 Tax Due Instruct
Your %STATE2 return shows a balance due of %DUEST2.
Mail your payment with that state's payment voucher and its
return by the due date given in its instructions.
