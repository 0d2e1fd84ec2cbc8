Case_Sensitive_No
declare Ball = sphere { <0 0 0> 1 }
object { BALL }
CASE_SENSITIVE_YES BALL
