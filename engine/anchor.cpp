namespace ambervane { int library_anchor = 0; }
