{ #version 2.0 } texture { #version }
case_sensitive_no
