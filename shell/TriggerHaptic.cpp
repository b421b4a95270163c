/*
 * Hands the preset code directly to the haptics package, bypassing TnD_HapticManager.
 */
#include "shell/TriggerHaptic.h"

void TriggerHaptic::triggerHaptic(int type) { haptics().Preset(type, false); }
