texture { bozo /once }
