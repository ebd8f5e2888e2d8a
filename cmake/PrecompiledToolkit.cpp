// Empty: the toolkit's precompiled headers, which the layers reuse, are made with this file
// (CMakeLists.txt, ordo_precompile_toolkit).
