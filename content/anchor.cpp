namespace sanshi { void contentAnchor() {} }
