// Sizes a UI element asks of the layout groups and fitters, in local units. A negative
// value means "no opinion"; the component with the highest layoutPriority that has one wins.
#pragma once

namespace Engine {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    virtual int layoutPriority() const { return 0; }
};

} // namespace Engine
