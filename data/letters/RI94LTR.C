Opening-Elec.Filed Return
Re: 1994 New Jersey Income Tax Return

Dear Client:

Your 1994 New Jersey income tax return has been filed
electronically. The enclosed copy is for your records only;
please do not mail it. Sign the enclosed signature document
and return it to our office as soon as possible.
