// libtrevik.so: the module API (module/trevik.h) over the libraries linked in whole.
#include "module/trevik.h"
