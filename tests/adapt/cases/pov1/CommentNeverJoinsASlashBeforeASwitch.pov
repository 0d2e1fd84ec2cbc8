bozo /case_sensitive_opt
