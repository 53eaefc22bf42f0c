// With <rpcndr.h> already read, libjpeg's jconfig.h skips its "typedef unsigned char boolean" and
// relies on rpcndr.h's global one; JUCE includes this header inside a namespace, where that global
// name is not seen. The same type is declared here, in whatever scope the header is included into.
#if defined(__RPCNDR_H__) && ! defined(VORNIC_JPEG_BOOLEAN)
#define VORNIC_JPEG_BOOLEAN
typedef unsigned char boolean;
#endif
#include_next <jpeglib.h>
