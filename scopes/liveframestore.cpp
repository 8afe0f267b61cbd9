/*
 * One store for the whole process, created on the first call.
 */
#include "scopes/liveframestore.h"

LiveFrameStore &LiveFrameStore::instance()
{
    static LiveFrameStore store;
    return store;
}
