#include "framework/editor/SharedLookAndFeel.h"

namespace vexel
{

std::shared_ptr<LookAndFeel> getSharedLookAndFeel()
{
    static juce::SpinLock lock;
    static std::weak_ptr<LookAndFeel> shared;

    const juce::SpinLock::ScopedLockType sl (lock);

    if (auto live = shared.lock())
        return live;

    auto created = std::make_shared<LookAndFeel>();
    shared = created;
    return created;
}

} // namespace vexel
