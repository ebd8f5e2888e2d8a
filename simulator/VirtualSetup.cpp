#include "simulator/VirtualSetup.h"

namespace ordo::midi
{

juce::StringArray VirtualSetup::parsePortList (const juce::String& text)
{
    juce::StringArray names;
    // Names keep their spaces: a test may want a port named "  Tastrobox-5-Vint  " on purpose.
    for (const auto& name : juce::StringArray::fromTokens (text, ";", {}))
        if (name.trim().isNotEmpty())
            names.add (name);
    return names;
}

juce::String VirtualSetup::deviceNameFrom (const juce::String& text)
{
    return text.trim().isEmpty() ? juce::String (defaultDeviceName) : text;
}

juce::File VirtualSetup::fileFrom (const juce::String& path)
{
    if (path.trim().isEmpty())
        return {};
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

simulator::SimulatedController::Mode VirtualSetup::startModeFrom (const juce::String& text)
{
    // An unknown word must not strand a test's keyboard in its bootloader: normal is the safe side.
    return text.trim().equalsIgnoreCase ("bootloader") ? simulator::SimulatedController::Mode::bootloader
                                                       : simulator::SimulatedController::Mode::normal;
}

VirtualSetup VirtualSetup::fromEnvironment()
{
    auto env = [] (const char* name) { return juce::SystemStats::getEnvironmentVariable (name, {}); };

    VirtualSetup setup;
    setup.deviceName = deviceNameFrom (env ("ORDO_VIRTUAL_DEVICE"));
    setup.extraPorts = parsePortList (env ("ORDO_VIRTUAL_PORTS"));
    setup.faults = simulator::FaultPlan::parse (env ("ORDO_VIRTUAL_FAULTS"));
    setup.stateFile = fileFrom (env ("ORDO_VIRTUAL_STATE"));
    setup.startMode = startModeFrom (env ("ORDO_VIRTUAL_START"));
    return setup;
}

} // namespace ordo::midi
