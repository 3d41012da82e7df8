/*
 * Builds a new shrink-and-grow sequence on each call and wraps it in the action that limits its
 * steps.
 */
#include "widgets/InvitePulse.h"

#include "engine/Action.h"

engine::FiniteTimeAction* InvitePulseCycle() {
    using namespace engine;
    return Paced::create(Sequence::create(ScaleTo::create(0.2f, 0.9f), DelayTime::create(0.1f),
                                          ScaleTo::create(0.2f, 1.0f), DelayTime::create(0.1f)),
                         kInvitePulseStepsPerSecond);
}
