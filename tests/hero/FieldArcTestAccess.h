#pragma once

// What the field arc's tests and benchmarks reach inside it: its timer, the readings it keeps and
// the backdrop plate it would otherwise share with the hero.

#include "hero/FieldArc.h"

#include <memory>

namespace quill
{
struct FieldArcTestAccess
{
    static void tick(FieldArc& arc) { arc.timerCallback(); }
    static FieldArc::Readings read(const FieldArc& arc) { return arc.read(); }
    static const FieldArc::Readings& lastReadings(const FieldArc& arc) { return arc.lastReadings; }
    static FieldArc::Grip dragGrip(const FieldArc& arc) { return arc.dragGrip; }

    // Gives the arc a backdrop plate of its own holding `image` (a null image for none).
    static void usePlate(FieldArc& arc, const juce::Image& image)
    {
        auto plate = std::make_shared<HeroPlate>();
        plate->image = image;
        arc.plate = std::move(plate);
    }
};
} // namespace quill
