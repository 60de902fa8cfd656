// The one source of the targets that make the precompiled headers (cmake/PrecompiledHeaders.cmake):
// the header is all they compile.
