namespace sanshi { void gameAnchor() {} }
