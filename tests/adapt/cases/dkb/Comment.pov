{ a comment } { a { nested } one }
