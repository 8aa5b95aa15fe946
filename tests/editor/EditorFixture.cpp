/*
 * Gives the editor tests their shared tools: sorting the editor's children by kind, setting
 * parameters from either thread, running the message queue dry, painting off screen and reading
 * colours back. The coded strips and the functions that decode them form a pair, so a change to a
 * colour formula on one side needs the same change on the other. A typical test opens the editor,
 * changes a parameter, runs the pending messages and then looks at a label or a painted pixel.
 */
#include "EditorFixture.h"

#include <thread>

namespace juce
{
    // One step of JUCE's own dispatch loop, defined in juce_events' platform code.
    // The public runDispatchLoopUntil is compiled out of plug-in builds, which
    // permit no modal loops.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

EditorChildren findChildren (juce::Component& editor)
{
    EditorChildren found;

    for (auto* child : editor.getChildren())
    {
        // Every child goes in here, including one that fits none of the kinds below, such as the
        // corner resizer.
        found.all.push_back (child);

        if (auto* slider = dynamic_cast<juce::Slider*> (child))
            found.sliders.push_back (slider);
        else if (auto* button = dynamic_cast<juce::ImageButton*> (child))
            found.buttons.push_back (button);
        else if (auto* label = dynamic_cast<juce::Label*> (child))
            found.labels.push_back (label);
        else if (auto* bar = dynamic_cast<TaskbarComponent*> (child))
            found.presetBars.push_back (bar);
    }

    return found;
}

size_t knobIndex (const juce::String& paramID)
{
    const auto& knobs = getKnobDescriptors();

    // The index found serves for the sliders and the labels alike, since the tests rely on both
    // being in table order.
    for (size_t i = 0; i < knobs.size(); ++i)
        if (*knobs[i].paramID == paramID)
            return i;

    ADD_FAILURE() << "no knob for " << paramID;
    // The failure above is only recorded and does not leave the function, so some index must still
    // be returned.
    return 0;
}

// Passing true makes the dispatch return when nothing is waiting, and a false result ends the
// loop. Messages posted by a handler on the way are run in the same call.
void runPendingMessages()
{
    // Bounded, in case something keeps posting.
    for (int i = 0; i < 10000; ++i)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            return;

    ADD_FAILURE() << "the message queue did not run dry";
}

void setFromAudioThread (juce::AudioProcessorValueTreeState& state, const juce::String& paramID, float plainValue)
{
    auto* parameter = state.getParameter (paramID);
    ASSERT_NE (parameter, nullptr) << paramID;
    // The host call takes a normalised value: on a range of -24 to 24, a plain 24 becomes 1.
    std::thread host ([&] { parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue)); });
    // Joining here means the value is set on return, and keeps the locals captured by reference
    // alive while the thread uses them.
    host.join();
}

void setPlainValue (juce::AudioProcessorValueTreeState& state, const juce::String& paramID, float plainValue)
{
    auto* parameter = state.getParameter (paramID);
    ASSERT_NE (parameter, nullptr) << paramID;
    // On the message thread the attachments update within this call, so a slider has its new value
    // on return; the editor's own refresh may still be waiting in the queue.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

juce::Image paintEditor (juce::Component& editor)
{
    // The image starts out cleared, so a pixel that nothing paints stays transparent.
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    editor.paintEntireComponent (g, true);
    return image;
}

namespace
{
    constexpr int columnWidth = 4;
    constexpr int stripHeight = 4;
    const auto toggleOff = juce::Colour (0xff0000ff);
    const auto toggleOn = juce::Colour (0xffffff00);

    void writePng (const juce::File& file, const juce::Image& image)
    {
        // A FileOutputStream appends to an existing file, so an old one has to go first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }

    void writeCodedControl (const juce::File& folder, const juce::String& stem)
    {
        for (int n = 1; n <= 4; ++n)
        {
            juce::Image strip (juce::Image::ARGB, 32 * columnWidth, stripHeight, true);
            juce::Graphics g (strip);

            for (int k = 0; k < 32; ++k)
            {
                // File 3, column 5 holds frame 2 * 32 + 5 = 69, painted with red 138. The last
                // frame, 127, gives red 254, which still fits in a byte.
                const auto frame = (n - 1) * 32 + k;
                g.setColour (juce::Colour ((juce::uint8) (2 * frame), (juce::uint8) 100, (juce::uint8) 0));
                g.fillRect (k * columnWidth, 0, columnWidth, stripHeight);
            }

            writePng (folder.getChildFile (stem + "_filmstrip_q" + juce::String (n) + ".png"), strip);
        }
    }

    void writeCodedToggle (const juce::File& folder, const juce::String& fileName)
    {
        juce::Image strip (juce::Image::ARGB, 2 * columnWidth, stripHeight, true);
        juce::Graphics g (strip);
        g.setColour (toggleOff);
        g.fillRect (0, 0, columnWidth, stripHeight);
        g.setColour (toggleOn);
        g.fillRect (columnWidth, 0, columnWidth, stripHeight);
        writePng (folder.getChildFile (fileName), strip);
    }

    bool isNear (juce::Colour a, juce::Colour b)
    {
        // The components become ints before the subtraction, so 0 - 255 gives -255 rather than a
        // wrapped byte.
        return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2
            && std::abs (a.getBlue() - b.getBlue()) <= 2;
    }
}

CodedArtwork::CodedArtwork()
{
    const auto& filmstrips = folder.getFolder();
    // Controls are given by stem and get four files, q1 to q4; toggles are given by full name and
    // get one.
    writeCodedControl (filmstrips, "Turntable_Speed");
    writeCodedControl (filmstrips, "Turntable_Time");
    writeCodedControl (filmstrips, "Slider_In");
    writeCodedToggle (filmstrips, "Toggle_Left_filmstrip.png");
    writeCodedToggle (filmstrips, "Button_On_filmstrip.png");
    writeCodedToggle (filmstrips, "Toggle_Right_filmstrip.png");
}

int CodedArtwork::frameAt (const juce::Image& image, juce::Point<int> position)
{
    const auto pixel = image.getPixelAt (position.x, position.y);

    // Green 100 without blue marks a coded filmstrip. Black and both toggle colours fail this
    // test.
    if (std::abs (pixel.getGreen() - 100) > 2 || pixel.getBlue() > 2)
        return -1;

    return juce::roundToInt (pixel.getRed() / 2.0);
}

int CodedArtwork::toggleStateAt (const juce::Image& image, juce::Point<int> position)
{
    const auto pixel = image.getPixelAt (position.x, position.y);
    return isNear (pixel, toggleOn) ? 1 : (isNear (pixel, toggleOff) ? 0 : -1);
}

void CodedArtwork::installInto (QLRuvelloAudioProcessor& processor) const
{
    // Every loader replaces all of its handles, so what is not here becomes null.
    processor.baseImage = {};
    processor.filmstrips.loadFilmstrips (folder.getFolder());
    // The constructor writes neither of these two paths, so both loads leave their pictures empty.
    processor.filmstrips.loadMainSliderShadows (folder.getChildFile ("Shadows"));
    processor.filmstrips.loadShadowLayer (folder.getChildFile ("no shadow layer.png"));
}

void EditorTest::openEditor()
{
    editor = std::make_unique<QLRuvelloAudioProcessorEditor> (processor, state);
    // These are plain pointers into the editor. After the editor is reset they dangle until this
    // function runs again.
    children = findChildren (*editor);
}
