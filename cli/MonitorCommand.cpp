#include "cli/Commands.h"
#include "cli/EndSignalWait.h"

#include "midi/CaptureFormat.h"
#include "midi/MidiPortLayer.h"
#include "model/ControlRecognizer.h"
#include "model/Karvo.h"

#include <mutex>

namespace ordo::cli
{

namespace
{
    /**
        The block of the stored current map, which is what the editor would send: the program's
        device link starts as the program starts it and reads the settings; the tool writes nothing.
    */
    ParameterBlock storedMappingBlock (startup::ProgramContext& context)
    {
        return context.link().getParameterBlock();
    }

    /** One line per message, "<control>\t<bytes>", printed from the port's own thread. */
    class NamedMessagePrinter : public midi::MidiInputCallback
    {
    public:
        explicit NamedMessagePrinter (const ControlRecognizer& recognizerToUse)
            : recognizer (recognizerToUse)
        {
        }

        void handleIncomingMidiMessage (const juce::String&, const juce::MidiMessage& message) override
        {
            const auto line =
                recognizer.nameOf (message) + "\t" + midi::toHexText (message.getRawData(), message.getRawDataSize());
            const std::lock_guard<std::mutex> lock (printing);
            printLine (line);
        }

    private:
        const ControlRecognizer recognizer;
        std::mutex printing;
    };
} // namespace

int runMonitor (const Arguments& args, startup::ProgramContext& context)
{
    std::optional<int> seconds;
    if (args.has ("seconds"))
    {
        seconds = Arguments::parseInteger (args.get ("seconds"));
        if (! seconds || *seconds < 0)
            return usageError ("--seconds needs a whole number of seconds, not \"" + args.get ("seconds") + "\"");
    }

    auto& layer = context.ports();
    if (const auto unavailable = midi::describeUnavailableMidiSystem (layer); unavailable.isNotEmpty())
        return fail (unavailable);

    const auto portName = args.get ("port");
    if (! layer.getInputNames().contains (portName))
        return fail (portName + ": device does not exist");

    const auto block = storedMappingBlock (context);

    // Taken before the port opens, so that a signal from then on ends the wait, not the process.
    EndSignalWait endSignal;
    NamedMessagePrinter printer { ControlRecognizer (block) };
    auto input = layer.openInput (portName, printer);
    if (input == nullptr)
        return fail (portName + ": could not open device");

    input->start();
    endSignal.wait (seconds ? *seconds * 1000LL : -1);
    input->stop();
    return 0;
}

} // namespace ordo::cli
