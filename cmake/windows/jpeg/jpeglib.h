// Read by the toolkit's JPEG code, inside a namespace of its own, in the MinGW build only.
// The library's Windows configuration leaves `boolean` to the system's RPC header, which the
// toolkit has already read outside that namespace, so the namespace would lack the name the
// toolkit asks it for. Both mean unsigned char: declared here, in the including namespace.
typedef unsigned char boolean;
#include_next <jpeglib.h>
