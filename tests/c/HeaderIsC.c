/* Compiled as C90: the public headers must stay plain C for host authors. The build compiles
 * this file once more as C11 (HeaderIsC11.c), where ipc.h checks its own layout. */
#include "ai/host_plan.h"
#include "ai/ipc.h"

typedef char OffsetsAreTheContract[(AI_VECTOR3D_OFFSET_X == 8 && AI_VECTOR3D_OFFSET_Y == 16 &&
                                    AI_VECTOR3D_OFFSET_Z == 24 && AI_VECTOR3D_OFFSET_TAG == 32 &&
                                    AI_VECTOR3D_SIZE == 40)
                                       ? 1
                                       : -1];
typedef char HostViewHasTheSameLayout[(sizeof(AI_Vector3D) == AI_VECTOR3D_SIZE &&
                                       offsetof(AI_Vector3D, x) == AI_VECTOR3D_OFFSET_X &&
                                       offsetof(AI_Vector3D, tag) == AI_VECTOR3D_OFFSET_TAG)
                                          ? 1
                                          : -1];

/* Aligned to 8 also where a double member is only 4-aligned (32-bit x86, the i386 port). */
struct AlignmentProbe {
  char before;
  AI_Vector3D vector;
};
typedef char AlignedTo8[offsetof(struct AlignmentProbe, vector) == AI_VECTOR3D_ALIGNMENT ? 1 : -1];

static void IgnoreEverything(int message, const void* inputs, const void* outputs) {
  (void)message;
  (void)inputs;
  (void)outputs;
}

IPCHostCallback HeaderIsC_Callback(void) { return IgnoreEverything; }
IPCProcessMsgFunction HeaderIsC_EntryPoint(void) { return IPCProcessMsg; }

AI_HostPlan* HeaderIsC_Plan(void) { return ai_host_plan_create(); }
