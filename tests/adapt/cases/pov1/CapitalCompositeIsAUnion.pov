case_sensitive_opt
cOmposite { object { A } }
