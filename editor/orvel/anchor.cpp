namespace orvel { int library_anchor = 0; }
