// The part is all data; this file gives its registration a home in the engine library.
#include "engine/render/MeshPart.h"
