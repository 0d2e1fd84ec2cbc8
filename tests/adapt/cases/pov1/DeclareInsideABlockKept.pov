object { declare X = 1 }
