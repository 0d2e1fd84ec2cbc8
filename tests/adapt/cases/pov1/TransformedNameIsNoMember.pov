object { union { Rod translate Offset } }
