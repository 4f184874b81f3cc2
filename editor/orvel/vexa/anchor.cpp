// Keeps the library non-empty while its folders fill up.
namespace vexa { int library_anchor = 0; }
