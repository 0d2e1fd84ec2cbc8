declare X
declare = 1
