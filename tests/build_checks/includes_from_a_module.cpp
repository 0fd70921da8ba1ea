// Built by the layering tests as if it were a file of one engine module, seeing what that
// module sees: its own headers and those of the layers below it. Each test names the header
// it includes; one of a higher layer must not be found, one of a lower layer must build.
#include CHARGEBALL_PROBE_HEADER
