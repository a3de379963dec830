// One picture of every widget the look-and-feel draws, in each of its states, at scale 1 and 2,
// for a person to judge: test-images/QuillLookAndFeel-sheet@1x.png and @2x.png in the build
// folder. Focused states and the real combo box list need a display and are left out without
// one.

#include "look/Palette.h"
#include "look/PanelDrawing.h"
#include "tests/look/QuillLookAndFeelTestKit.h"
#include "tests/support/gui/PixelChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace quill::testing;
namespace palette = quill::palette;
namespace props = quill::properties;

namespace
{
// A knob body standing in for the embedded picture: a dark brushed disc with a lit rim.
juce::Image standInKnobPicture()
{
    constexpr int size = 256;
    juce::Image image(juce::Image::ARGB, size, size, true);
    juce::Graphics g(image);
    // A margin of 8 px on each side leaves a disc 240 px across in the 256 px picture.
    const juce::Rectangle<float> disc(8.0f, 8.0f, size - 16.0f, size - 16.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff3a4450), 90.0f, 60.0f,
                                           juce::Colour(0xff0b0e12), 200.0f, 230.0f, true));
    g.fillEllipse(disc);
    g.setColour(juce::Colour(0xff7d8a96).withAlpha(0.7f));
    // A 2 px stroke is centred on its path, so pulling the path in by 1 px puts the outer edge of
    // the rim on the edge of the disc.
    g.drawEllipse(disc.reduced(1.0f), 2.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff202830), 128.0f, 70.0f,
                                           juce::Colour(0xff06080a), 128.0f, 190.0f, false));
    // Painted last, over the body: 240 - 2 * 34 = 172 px across, which leaves a lighter ring 34 px
    // wide around it.
    g.fillEllipse(disc.reduced(34.0f));
    return image;
}

// The sheet: rows of cells under captions, each cell painting one widget in one state.
class Sheet
{
public:
    static constexpr int width = 1180;
    // Also the x at which each line of cells begins, so captions and cells never share a column.
    static constexpr int captionWidth = 150;

    void row(const juce::String& caption, int height)
    {
        // Moves past the row before, so it has to read rowHeight before the next line replaces it.
        // The first row starts at -14 + 10 = -4, which puts its cells at y 10; after a row of 26
        // px widgets on one line the next starts at -4 + 40 + 14 = 50.
        y += rowHeight + (rowHeight > 0 ? 14 : 10);
        // The extra 14 px hold the note above each cell.
        rowHeight = height + 14;
        x = captionWidth;
        captions.push_back({caption, y});
    }

    // A cell of the size of the component, painting it as it paints itself.
    void add(juce::Component& c, const juce::String& note, std::function<void()> before = nullptr)
    {
        // The size is read now but the painting happens at each render(), so the component must
        // have its final size here and must outlive the last render.
        addDrawn(c.getWidth(), c.getHeight(), note,
                 [&c, before](juce::Graphics& g)
                 {
                     // Runs right before the painting, because only one component can have the
                     // keyboard focus: each focused cell takes it when its turn comes.
                     if (before)
                         before();
                     // Paints the child components too, such as a slider's value box, and respects
                     // the component's own opacity.
                     c.paintEntireComponent(g, false);
                 });
    }

    void addDrawn(int w, int h, const juce::String& note, std::function<void(juce::Graphics&)> draw)
    {
        // Starts a new line once a cell would pass x 1168. Cells of 90 px advance by 106, so the
        // ninth begins at 998 and fits, and a tenth at 1104 would not. The second condition keeps
        // a cell too wide for any line from leaving an empty line above it.
        if (x + w > width - 12 && x > captionWidth)
        {
            // The caption keeps the y stored by row(), so it stays beside the first line of a
            // wrapped row.
            y += rowHeight + 4;
            x = captionWidth;
        }
        cells.push_back({{x, y + 14, w, h}, note, std::move(draw)});
        // A cell taller than announced stretches the row, so the next line or row still clears it.
        rowHeight = std::max(rowHeight, h + 14);
        x += w + 16;
    }

    // The sheet at `scale`; with `withCells` false, only its backdrop, captions and dividers.
    juce::Image render(float scale, bool withCells = true) const
    {
        // Taken from the current line, so a render shows the rows and cells added up to now.
        const int height = y + rowHeight + 16;
        juce::Image image(juce::Image::ARGB, juce::roundToInt(width * scale),
                          juce::roundToInt(static_cast<float>(height) * scale), true);
        juce::Graphics g(image);
        // From here on everything is drawn in the sheet's units. At scale 2 the widgets are drawn
        // again in finer detail, not enlarged from a smaller picture.
        g.addTransform(juce::AffineTransform::scale(scale));
        g.setGradientFill(juce::ColourGradient::vertical(
            palette::deckShadeTop, 0.0f, palette::deckShadeBottom, static_cast<float>(height)));
        g.fillAll();

        for (const auto& [caption, top] : captions)
        {
            g.setColour(palette::panelTitle);
            quill::drawTrackedText(
                g, caption.toUpperCase(),
                {12.0f, static_cast<float>(top) + 14.0f, captionWidth - 20.0f, 16.0f},
                quill::TextStyle{9.0f, 1.6f, false}, juce::Justification::centredLeft);
            quill::drawEtchedDivider(g, {12, top + 4, width - 24, 2}, false);
        }
        for (const auto& cell : cells)
        {
            // Leaves out the notes as well as the widgets; the layout stays the same, so the two
            // renders can be compared pixel by pixel.
            if (!withCells)
                break;
            g.setColour(palette::textMuted);
            g.setFont(quill::fonts::regular(9.5f));
            // The note ends 1 px above the cell, so it never counts as part of the widget. It gets
            // at least 60 px, which lets it run past a narrow cell.
            g.drawText(cell.note, cell.area.getX(), cell.area.getY() - 12,
                       std::max(cell.area.getWidth(), 60), 11, juce::Justification::centredLeft);
            // Restores origin, clip and colours at the end of each pass; otherwise the offsets of
            // the cells would add up.
            const juce::Graphics::ScopedSaveState saved(g);
            // Shifts the origin first, so that the clip below and the widget's own drawing both
            // start at 0, 0. The clip keeps a widget from painting over its neighbours.
            g.setOrigin(cell.area.getPosition());
            g.reduceClipRegion(0, 0, cell.area.getWidth(), cell.area.getHeight());
            cell.draw(g);
        }
        return image;
    }

    // Each cell's area and note, in the sheet's units.
    std::vector<std::pair<juce::Rectangle<int>, juce::String>> cellAreas() const
    {
        std::vector<std::pair<juce::Rectangle<int>, juce::String>> areas;
        for (const auto& cell : cells)
            areas.emplace_back(cell.area, cell.note);
        return areas;
    }

private:
    struct Cell
    {
        // The widget alone, without the strip for its note.
        juce::Rectangle<int> area;
        juce::String note;
        // Called once for each render that includes the cells, so it must give the same picture
        // every time.
        std::function<void(juce::Graphics&)> draw;
    };
    std::vector<Cell> cells;
    std::vector<std::pair<juce::String, int>> captions;
    // The place of the next cell: x moves along the line, y is the top of the line including the
    // note strip. The negative start makes up for the gap that row() adds.
    int x = captionWidth, y = -14, rowHeight = 0;
};

// Owns the widgets of the sheet; every one uses the look-and-feel.
struct Widgets
{
    explicit Widgets(quill::QuillLookAndFeel& look) : lf(look) {}
    ~Widgets()
    {
        // Detaches the widgets while they still exist. This also covers the knobs that were given
        // another look-and-feel after make().
        for (auto& c : owned)
            c->setLookAndFeel(nullptr);
    }

    template <typename T, typename... Args> T& make(int w, int h, Args&&... args)
    {
        // The arguments after the size go to the widget's constructor. Each widget has its own
        // allocation, so the returned reference stays valid when the list grows.
        auto widget = std::make_unique<T>(std::forward<Args>(args)...);
        // Set before the size, so that the first layout already goes through this look-and-feel.
        widget->setLookAndFeel(&lf);
        widget->setSize(w, h);
        auto& ref = *widget;
        owned.push_back(std::move(widget));
        return ref;
    }

    // Only referred to, so it has to outlive this object.
    quill::QuillLookAndFeel& lf;
    std::vector<std::unique_ptr<juce::Component>> owned;
};
} // namespace

TEST(QuillLookAndFeelSheetOnScreen, ShowsEveryWidgetInEveryState)
{
    quill::QuillLookAndFeel lf;
    quill::QuillLookAndFeel plainLook; // knobs without their picture
    // One look gets a picture and the other an empty image, so both ways of drawing a knob appear
    // on the sheet whatever is embedded.
    LookAndFeelAccess::useKnobPicture(lf, standInKnobPicture());
    LookAndFeelAccess::useKnobPicture(plainLook, {});

    const bool display = hasDisplay();
    std::unique_ptr<FocusWindow> window;
    if (display)
        window = std::make_unique<FocusWindow>(1200, 900);
    const auto focusable = [&](juce::Component& c)
    {
        if (window)
            window->add(c);
        // The component joins the window at once, but the focus is taken only when the returned
        // function runs. That function uses the window without a check, so it belongs only in
        // cells added when there is a display.
        return [&c, &window] { window->focus(c); };
    };

    // The sheet keeps references to these widgets, so they have to stay alive until the last
    // render below.
    Widgets w(lf);
    Sheet sheet;

    sheet.row("Text buttons", 26);
    for (const auto& [note, on, state, enabled] :
         {std::tuple{"off", false, juce::Button::buttonNormal, true},
          std::tuple{"hover", false, juce::Button::buttonOver, true},
          std::tuple{"pressed", false, juce::Button::buttonDown, true},
          std::tuple{"on", true, juce::Button::buttonNormal, true},
          std::tuple{"on, pressed", true, juce::Button::buttonDown, true},
          std::tuple{"disabled", false, juce::Button::buttonNormal, false},
          std::tuple{"disabled, on", true, juce::Button::buttonNormal, false}})
    {
        auto& b = w.make<juce::TextButton>(90, 26, "SAVE");
        b.setToggleState(on, juce::dontSendNotification);
        b.setEnabled(enabled);
        // Set last, because JUCE works out a button's state anew from the mouse when its
        // enablement changes.
        b.setState(state);
        sheet.add(b, note);
    }
    auto& longButton = w.make<juce::TextButton>(90, 26, "SAVE AS NEW PRESET");
    sheet.add(longButton, "long text");
    if (display)
    {
        auto& focused = w.make<juce::TextButton>(90, 26, "SAVE");
        sheet.add(focused, "focused", focusable(focused));
    }
    // With a display this is the tenth button and wraps to a second line: 1104 + 70 is beyond
    // 1168.
    auto& deckButton = w.make<juce::TextButton>(70, 20, "Clear");
    deckButton.getProperties().set(props::deckControl, true);
    sheet.add(deckButton, "deck");

    sheet.row("Switches", 20);
    for (const auto& [note, on, highlighted, enabled, height] :
         {std::tuple{"off", false, false, true, 20}, std::tuple{"on", true, false, true, 20},
          std::tuple{"hover", false, true, true, 20}, std::tuple{"hover, on", true, true, true, 20},
          std::tuple{"disabled", false, false, false, 20},
          std::tuple{"disabled, on", true, false, false, 20},
          std::tuple{"10 px", false, false, true, 10},
          std::tuple{"10 px, on", true, false, true, 10}})
    {
        auto& t = w.make<juce::ToggleButton>(110, height, "Host sync");
        t.setToggleState(on, juce::dontSendNotification);
        t.setEnabled(enabled);
        if (highlighted)
            t.setState(juce::Button::buttonOver);
        sheet.add(t, note);
    }
    if (display)
    {
        auto& focused = w.make<juce::ToggleButton>(110, 20, "Host sync");
        sheet.add(focused, "focused", focusable(focused));
    }

    sheet.row("Labels", 20);
    for (const auto& [note, enabled, deck] :
         {std::tuple{"enabled", true, false}, std::tuple{"disabled", false, false},
          std::tuple{"disabled, deck", false, true}})
    {
        // The empty string is the component's name; the second one is the text shown.
        auto& l = w.make<juce::Label>(130, 20, juce::String(), "Slew 12.0 ms");
        l.setFont(quill::fonts::regular(12.0f));
        l.setEnabled(enabled);
        l.getProperties().set(props::deckControl, deck);
        sheet.add(l, note);
    }

    sheet.row("Hero MORPH", 44);
    for (const auto& [note, value, enabled] :
         {std::tuple{"0 %", 0.0, true}, std::tuple{"35 %", 0.35, true},
          std::tuple{"100 %, disabled", 1.0, false}})
    {
        auto& s =
            w.make<juce::Slider>(300, 44, juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        s.getProperties().set(props::heroMorphLinear, true);
        s.setRange(0.0, 1.0);
        s.setValue(value, juce::dontSendNotification);
        s.setEnabled(enabled);
        // make() has already laid the slider out, without the property set above. A property
        // change does not trigger a layout, so ask for one.
        s.resized();
        sheet.add(s, juce::String(note) + ", no backdrop");
    }

    const auto deckSlider = [&](double min, double max, double value) -> juce::Slider&
    {
        auto& s = w.make<juce::Slider>(200, 30, juce::Slider::LinearHorizontal,
                                       juce::Slider::TextBoxRight);
        s.getProperties().set(props::deckControl, true);
        s.getProperties().set(props::valueWidth, 64);
        s.setRange(min, max);
        s.setValue(value, juce::dontSendNotification);
        s.setSize(200, 30);
        // The slider is 200 x 30 already and JUCE lays out only when the size changes, so this
        // call is what applies the value width.
        s.resized();
        return s;
    };
    sheet.row("Deck sliders", 30);
    sheet.add(deckSlider(0.0, 1.0, 0.3), "0.3");
    auto& skewed = deckSlider(-1.0, 1.0, 0.0);
    // A skew of 0.5 takes the square root of the position: the value 0.5 moves from 0.75 to about
    // 0.87 of the track, and zero from the middle to about 0.71. A fill that assumed zero in the
    // middle would be plainly wrong here.
    skewed.setNormalisableRange({-1.0, 1.0, 0.0, 0.5});
    skewed.setValue(0.5, juce::dontSendNotification);
    sheet.add(skewed, "bipolar, skewed, 0.5");
    // One value on each side of the 0.8 limit, so the two looks can be compared side by side.
    for (const double value : {0.9, 0.5})
    {
        auto& s = deckSlider(0.0, 1.0, value);
        s.getProperties().set(props::extremeFrom, 0.8);
        sheet.add(s, "extreme from 0.8, at " + juce::String(value));
    }
    auto& disabledDeck = deckSlider(0.0, 1.0, 0.9);
    disabledDeck.getProperties().set(props::extremeFrom, 0.8);
    disabledDeck.setEnabled(false);
    sheet.add(disabledDeck, "disabled, extreme");
    auto& bipolarDeck = deckSlider(-1.0, 1.0, -0.4);
    bipolarDeck.getProperties().set(props::extremeFrom, 0.5);
    sheet.add(bipolarDeck, "bipolar -0.4, extreme ignored");
    if (display)
    {
        auto& focused = deckSlider(0.0, 1.0, 0.6);
        sheet.add(focused, "focused", focusable(focused));
    }

    sheet.row("Default sliders", 24);
    // The minimum makes a range bipolar: from -1 to 1, the value -0.5 sits a quarter of the way
    // along, with zero in the middle.
    for (const auto& [note, min, value, enabled] :
         {std::tuple{"0.4", 0.0, 0.4, true}, std::tuple{"bipolar -0.5", -1.0, -0.5, true},
          std::tuple{"disabled", 0.0, 0.6, false}})
    {
        auto& s =
            w.make<juce::Slider>(200, 24, juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        s.setRange(min, 1.0);
        s.setValue(value, juce::dontSendNotification);
        s.setEnabled(enabled);
        sheet.add(s, note);
    }

    // As the hero's tempo limit knobs: a 270 degree sweep, the value box below, the slow knob's
    // arc in the DRAG colour running to the end, the fast one's in the RUSH colour.
    const auto knobRow = [&](juce::LookAndFeel& look, const juce::String& caption)
    {
        sheet.row(caption, 116);
        const struct
        {
            const char* note;
            double min, value;
            bool fromEnd, enabled;
        } knobs[] = {
            {"fast, from start", 0.0, 0.6, false, true},
            {"slow, fill from end", 0.0, 0.6, true, true},
            {"bipolar +", -1.0, 0.5, false, true},
            {"bipolar -, from end", -1.0, -0.5, true, true},
            {"at origin", 0.0, 0.0, false, true},
            {"disabled", 0.0, 0.6, false, false},
        };
        const auto knob = [&](double min, double value, bool fromEnd) -> juce::Slider&
        {
            auto& s = w.make<juce::Slider>(96, 116, juce::Slider::RotaryHorizontalVerticalDrag,
                                           juce::Slider::TextBoxBelow);
            // Replaces the look-and-feel that make() has set, since the rows differ only in this.
            s.setLookAndFeel(&look);
            // The 20 px value box leaves 116 - 20 = 96 px of height, a square for the dial.
            s.setTextBoxStyle(juce::Slider::TextBoxBelow, false, 96, 20);
            // Angles run clockwise from the top, from 225 to 495 degrees. Half way is 360, so the
            // zero of a bipolar knob points straight up.
            s.setRotaryParameters(juce::MathConstants<float>::pi * 1.25f,
                                  juce::MathConstants<float>::pi * 2.75f, true);
            s.setColour(juce::Slider::rotarySliderFillColourId,
                        fromEnd ? palette::drag : palette::rush);
            s.getProperties().set(props::fillFromEnd, fromEnd);
            s.setRange(min, 1.0);
            s.setValue(value, juce::dontSendNotification);
            // The box style and properties were set after the first layout, so lay out once more.
            s.resized();
            return s;
        };
        for (const auto& k : knobs)
        {
            auto& s = knob(k.min, k.value, k.fromEnd);
            // Done after the value is set, so a disabled knob still shows an arc of 0.6.
            s.setEnabled(k.enabled);
            sheet.add(s, k.note);
        }
        if (display)
        {
            auto& focused = knob(0.0, 0.3, false);
            sheet.add(focused, "focused", focusable(focused));
        }
    };
    knobRow(lf, "Knobs (stand-in picture)");
    knobRow(plainLook, "Knobs without picture");

    sheet.row("Popup menu", 214);
    sheet.addDrawn(240, 214, "items",
                   [&](juce::Graphics& g)
                   {
                       lf.drawPopupMenuBackground(g, 240, 214);
                       struct Item
                       {
                           const char* text;
                           const char* shortcut;
                           bool separator, active, highlighted, ticked, subMenu;
                       };
                       // The header and items fill the panel from here down: 4 + 22 + 7 * 22 + 8 =
                       // 188 of its 214 px.
                       int top = 4;
                       lf.drawPopupMenuSectionHeader(g, {2, top, 236, 22}, "Built-in shapes");
                       top += 22;
                       // Two items are highlighted at once, which an open menu would not show; it
                       // puts a highlighted shortcut with and without a chevron on one picture.
                       for (const auto& item :
                            {Item{"Triangle", "", false, true, false, false, false},
                             Item{"Swing 62 %", "Ctrl+S", false, true, true, false, false},
                             Item{"Push and pull", "", false, true, false, true, false},
                             Item{"Unavailable", "", false, false, false, false, false},
                             Item{"", "", true, true, false, false, false},
                             Item{"More shapes", "", false, true, false, false, true},
                             Item{"Saved", "Ctrl+O", false, true, true, false, true},
                             Item{"Ticked, disabled", "", false, false, false, true, false}})
                       {
                           // The separator is 8 px high and the items 22, as
                           // getIdealPopupMenuItemSize() gives them for small standard heights.
                           const int h = item.separator ? 8 : 22;
                           lf.drawPopupMenuItem(g, {2, top, 236, h}, item.separator, item.active,
                                                item.highlighted, item.ticked, item.subMenu,
                                                item.text, item.shortcut, nullptr, nullptr);
                           top += h;
                       }
                   });

    juce::Image comboList;
    auto& listBox = w.make<juce::ComboBox>(160, 24);
    if (display)
    {
        listBox.addItemList({"1/4 Bar", "1/2 Bar", "1 Bar", "2 Bars"}, 1);
        listBox.setSelectedId(3, juce::dontSendNotification);
        listBox.setTopLeftPosition(20, 20);
        window->add(listBox);
        // The list closes at once if none of our windows has the focus, so this comes before it is
        // opened.
        window->focus(listBox);
        const int before = juce::Desktop::getInstance().getNumComponents();
        listBox.showPopup();
        // Not a failure if the list does not appear in time: the image stays invalid and the cell
        // is left out.
        if (pumpUntil([&] { return juce::Desktop::getInstance().getNumComponents() > before; }))
        {
            auto* menu = juce::Desktop::getInstance().getComponent(
                juce::Desktop::getInstance().getNumComponents() - 1);
            // Captured at scale 2 while the list is open, because it is gone by the time the sheet
            // is rendered.
            comboList = menu->createComponentSnapshot(menu->getLocalBounds(), true, 2.0f);
        }
        juce::PopupMenu::dismissAllActiveMenus();
        // Closing goes through the message loop, so give it time before the next widgets take the
        // focus.
        pumpMessages(50);
    }
    if (comboList.isValid())
        sheet.addDrawn(
            comboList.getWidth() / 2, comboList.getHeight() / 2, "a combo box's real list",
            [comboList](juce::Graphics& g)
            {
                // The cell is half the size of the snapshot, so at scale 2 its pixels land one to
                // one and at scale 1 they are shrunk.
                g.drawImage(comboList, juce::Rectangle<float>(
                                           0.0f, 0.0f, static_cast<float>(comboList.getWidth()) / 2,
                                           static_cast<float>(comboList.getHeight()) / 2));
            });

    sheet.row("Combo boxes", 24);
    const auto combo = [&](int width, bool deck, bool enabled) -> juce::ComboBox&
    {
        auto& c = w.make<juce::ComboBox>(width, deck ? 22 : 24);
        c.getProperties().set(props::deckControl, deck);
        c.addItemList({"VARISPEED (pitch follows)", "STRETCH (pitch locked)"}, 1);
        // Item ids count from 1 here; 0 would mean that nothing is selected.
        c.setSelectedId(1, juce::dontSendNotification);
        c.setEnabled(enabled);
        // Lays the text out again now that the deck property is set, which make() could not know
        // about.
        c.resized();
        return c;
    };
    sheet.add(combo(200, false, true), "enabled");
    sheet.add(combo(200, false, false), "disabled");
    sheet.add(combo(140, true, true), "deck");
    if (display)
    {
        auto& focused = combo(200, false, true);
        sheet.add(focused, "focused", focusable(focused));
    }

    sheet.row("Call-out box and alert", 90);
    sheet.addDrawn(200, 90, "background",
                   [&](juce::Graphics& g)
                   {
                       // Built anew for each render and declared before the box, so the box goes
                       // first when the function ends.
                       juce::Component parent, content;
                       parent.setSize(400, 300);
                       content.setSize(150, 50);
                       // With a parent the box becomes its child instead of a desktop window, so
                       // this cell needs no display.
                       juce::CallOutBox box(content, {150, 0, 40, 10}, &parent);
                       juce::Path outline;
                       // A bubble of its own instead of the box's outline: body from 10, 20 to
                       // 180, 76, with the arrow's tip at 90, 4, all inside the 200 x 90 cell.
                       outline.addBubble({10.0f, 20.0f, 170.0f, 56.0f},
                                         {10.0f, 0.0f, 170.0f, 90.0f}, {90.0f, 4.0f}, 6.0f, 14.0f);
                       // The drawing method may keep its shadow here; starting empty each time, it
                       // fits the scale of the current render.
                       juce::Image shadow;
                       lf.drawCallOutBoxBackground(box, g, outline, shadow);
                   });

    // JUCE lays alert windows out on the desktop; without a display there is none to show.
    std::unique_ptr<juce::AlertWindow> alert;
    if (display)
    {
        alert = std::make_unique<juce::AlertWindow>(
            "Replace preset?", "A preset named \"Swing 62\" exists already. Replace it?",
            juce::MessageBoxIconType::NoIcon);
        alert->setLookAndFeel(&lf);
        alert->addButton("Replace", 1);
        alert->addButton("Cancel", 0);
        // Comes after the buttons, because they change the window's size and the cell takes the
        // size as it is now.
        sheet.add(*alert, "alert window");
    }

    const auto one = sheet.render(1.0f);
    const auto two = sheet.render(2.0f);
    // Written before the pixel checks, so the pictures are there to look at when one of those
    // fails.
    EXPECT_TRUE(writeTestImage(one, "QuillLookAndFeel-sheet@1x.png"));
    EXPECT_TRUE(writeTestImage(two, "QuillLookAndFeel-sheet@2x.png"));
    EXPECT_EQ(two.getWidth(), 2 * one.getWidth());

    // Every cell draws its widget: at least 1 % of its pixels more than 8 levels off the sheet
    // without it (a state the look-and-feel leaves out shows as an empty cell; the call-out box is
    // dark on dark, a wide slider mostly track).
    const auto bare = sheet.render(1.0f, false);
    for (const auto& [area, note] : sheet.cellAreas())
    {
        SCOPED_TRACE(note + " at " + area.toString());
        // Multiplied instead of divided, so small cells lose nothing to rounding: a 90 x 26 button
        // has 2340 pixels and needs at least 24 changed ones.
        EXPECT_GT(quill::testing::changedPixels(bare, one, area, 8) * 100,
                  area.getWidth() * area.getHeight());
    }
    // The larger sheet is the same sheet: areas of 50 x 50 agree on average within 8 levels.
    EXPECT_LE(quill::testing::largestScaledDifference(one, two, 2.0f), 8);
    // The alert is not among the widgets that detach themselves, so it has to let go of the
    // look-and-feel here.
    if (alert)
        alert->setLookAndFeel(nullptr);
}
