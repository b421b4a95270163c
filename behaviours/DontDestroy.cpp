/*
 * Hands its object to the scene's keep-alive call on Awake.
 */
#include "behaviours/DontDestroy.h"

#include "platform/scene/Scene.h"

void DontDestroy::Awake() { scene()->DontDestroyOnLoad(gameObject()); }
