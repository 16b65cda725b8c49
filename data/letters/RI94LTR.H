State #3 Tax Due Instruct
Your %STATE3 return shows a balance due of %DUEST3.
Mail your payment with that state's payment voucher and its
return by the due date given in its instructions.
