#include "editor/ContentComponent.h"

ContentComponent::ContentComponent()
{
    setSize (979, 473);
}
