// One include, compiled with the include folders of a layer's target: the layer tests build it
// to show that a header outside the folders a target may see does not compile for it, and that
// the same header compiles where it is allowed.
#include PROBE_HEADER
