/* Compiled as C11, where ipc.h checks the layout of AI_Vector3D with _Static_assert: the same
 * declarations as the C90 check, under the language's own alignment rules. */
#include "HeaderIsC.c"
