/*
 * Maps a shape index and a phase x, nominally 0 to 1 across the cycle, to the value of a built-in
 * curve, and samples such a curve into the cells of a drawing. The data sits in constant tables; a
 * row of factoryShapes ties a name and a ShapeRule to one table or expression, and
 * factoryShapeValue passes that table to the evaluator for the rule. buildFactoryShapeCells
 * repeats this for each cell and clamps what comes back. No call leaves state behind, so the
 * functions can be called in any order.
 */
#include "processor/BuiltInShapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>

namespace
{
constexpr double pi = std::numbers::pi;
constexpr double twoPi = 2.0 * std::numbers::pi;

// Plateaus that balance a dip to -1 over a quarter (1/3) or an eighth (1/7) of the cycle, stored as
// the float values nearest those fractions like every other shape parameter.
constexpr double oneThird = static_cast<double>(1.0f / 3.0f);
constexpr double oneSeventh = static_cast<double>(1.0f / 7.0f);

// trunc(x * count) limited to 0..count-1; a NaN phase lands on 0 so that no phase can index
// outside a table.
int slotAt(double x, int count) noexcept
{
    const double s = std::trunc(x * static_cast<double>(count));
    // The negated comparison is what catches NaN, since comparing NaN with anything is false; s <=
    // 0.0 would let it through to the conversion below. Negative phases end here too.
    if (!(s > 0.0))
        return 0;
    // Tested while s is still a double, because converting a value too large for int is undefined.
    // It also folds the end of the cycle into the last slot: with count 8, x = 1 gives s = 8 and
    // returns 7.
    if (s >= static_cast<double>(count - 1))
        return count - 1;
    return static_cast<int>(s);
}

// Half a cosine wave that takes u from 0..1 to 0..1 with zero slope at both ends, so neighbouring
// knot segments join without a corner. u = 0.25 gives about 0.146, u = 0.5 gives 0.5. The caller
// keeps u in range; beyond 1 the cosine would turn back down.
double eased(double u) noexcept
{
    return (1.0 - std::cos(pi * u)) / 2.0;
}

// Selects the evaluator in factoryShapeValue and, with it, the one FactoryShape pointer that is
// read. A new rule needs a maker function below and a case in that switch.
enum class ShapeRule
{
    // Calls a function of the phase directly; no table is involved.
    formula,
    // Equal-width steps, each held flat.
    steps,
    // Flat stretches between slot bounds, with 0 wherever no span covers the slot.
    spans,
    // The negated slope of an eased curve through the knots, scaled so that its steepest parts
    // reach -1 and 1. The knots' heights can therefore be in any unit.
    knotSlope,
    // The eased curve through the knots itself, so the knots' heights are the output values.
    knotCurve,
    // A sum of sines divided by the total of their amplitudes.
    sineSum,
};

// One built-in shape: its name, its rule and the one table (or expression) that the rule reads.
struct FactoryShape
{
    const char* name = "";
    ShapeRule rule = ShapeRule::formula;
    // Called without a null check when the rule is formula, so a row with that rule must carry a
    // function.
    double (*formula)(double) = nullptr;
    // This pointer and the three after it do not own their tables. A row sets the one that its
    // rule reads and leaves the others null.
    const float* steps = nullptr;
    const ShapeSpan* spans = nullptr;
    const ShapeKnot* knots = nullptr;
    const ShapePartial* partials = nullptr;
    int count = 0; // entries of the table in use
    int slots = 0; // spans only: how many slots the span bounds count in
};

// The lambdas in the table capture nothing, which is what lets them convert to a plain function
// pointer in a constant expression.
constexpr FactoryShape formulaShape(const char* name, double (*formula)(double))
{
    return {.name = name, .rule = ShapeRule::formula, .formula = formula};
}

// Taking a span lets the array's own length become the count, so the two cannot disagree. Only the
// pointer is kept, so the array has to outlive the row; the tables at namespace scope do.
constexpr FactoryShape stepShape(const char* name, std::span<const float> steps)
{
    return {.name = name,
            .rule = ShapeRule::steps,
            .steps = steps.data(),
            .count = static_cast<int>(steps.size())};
}

// slots is the resolution of the bounds and has to be the one the table was written in. {24, 27}
// covers 0.25 to 0.28125 of the cycle at 96 slots, but would cover 0.03125 to about 0.035 at 768.
constexpr FactoryShape spanShape(const char* name, int slots, std::span<const ShapeSpan> spans)
{
    return {.name = name,
            .rule = ShapeRule::spans,
            .spans = spans.data(),
            .count = static_cast<int>(spans.size()),
            .slots = slots};
}

// Takes the same kind of table as knotCurveShape, but the heights are only differentiated: adding
// a constant to all of them, or multiplying them by a positive factor, leaves the shape as it is.
constexpr FactoryShape knotSlopeShape(const char* name, std::span<const ShapeKnot> knots)
{
    return {.name = name,
            .rule = ShapeRule::knotSlope,
            .knots = knots.data(),
            .count = static_cast<int>(knots.size())};
}

// The heights come out as shape values, so a table for this rule stays within -1 to 1; anything
// beyond would be flattened by the clamp in buildFactoryShapeCells.
constexpr FactoryShape knotCurveShape(const char* name, std::span<const ShapeKnot> knots)
{
    return {.name = name,
            .rule = ShapeRule::knotCurve,
            .knots = knots.data(),
            .count = static_cast<int>(knots.size())};
}

// Phases are in radians and frequencies in cycles per pass of x from 0 to 1. A whole-number
// frequency makes the curve meet itself where the cycle wraps.
constexpr FactoryShape sineSumShape(const char* name, std::span<const ShapePartial> partials)
{
    return {.name = name,
            .rule = ShapeRule::sineSum,
            .partials = partials.data(),
            .count = static_cast<int>(partials.size())};
}

// Knots at every 1/(N-1) of the cycle with the given heights; k/16 and k/32 are exact in float.
template <std::size_t N> constexpr std::array<ShapeKnot, N> evenKnots(const float (&values)[N])
{
    std::array<ShapeKnot, N> knots{};
    // N has to be at least 2, as the spacing divides by N - 1. With 17 heights, index 4 lands on
    // 4/16 = 0.25 and index 16 on exactly 1.
    for (std::size_t k = 0; k < N; ++k)
        knots[k] = {static_cast<float>(k) / static_cast<float>(N - 1), values[k]};
    return knots;
}

// The shapes' tables: step values, spans of slots, knots (t, v) and partials (freq, amp, phase).
constexpr float backbeatWeight[] = {0.34f, 0.34f, -1.0f, 0.34f, 0.34f, 0.34f, -1.0f, 0.34f};
constexpr float ghostAccents[] = {-1.0f, 0.35f, 0.35f, 0.35f, -0.4f, 0.35f, 0.1f, 0.35f,
                                  -0.8f, 0.35f, 0.35f, 0.35f, -0.4f, 0.1f,  0.2f, 0.35f};
constexpr float threeThreeTwo[] = {-1.0f, 0.6f, 0.6f, -0.8f, 0.6f, 0.6f, -0.7f, 0.6f};
// The dip and the two plateaus add up to 0 (-1 + 0.5 + 0.5). The next two tables are the same
// three values with the dip moved one step later each time.
constexpr float tripletFirst[] = {-1.0f, 0.5f, 0.5f};
constexpr float tripletMiddle[] = {0.5f, -1.0f, 0.5f};
constexpr float tripletLast[] = {0.5f, 0.5f, -1.0f};
constexpr float tripletCascade[] = {-1.0f, 0.6f, 0.6f, -0.8f, 0.6f, 0.6f,
                                    -0.6f, 0.6f, 0.6f, -0.4f, 0.6f, 0.6f};
// Four dips of -1 against eight steps of 0.5, so the table sums to 0. The dips fall on steps 0, 4,
// 8 and 10.
constexpr float tripletConversation[] = {-1.0f, 0.5f, 0.5f,  0.5f, -1.0f, 0.5f,
                                         0.5f,  0.5f, -1.0f, 0.5f, -1.0f, 0.5f};
constexpr float shufflePocket[] = {-0.75f, -0.25f, 1.0f};
constexpr float staircase[] = {-1.0f, -0.55f, -0.2f, 0.2f, 0.55f, 1.0f, 0.55f, -0.55f};
// Bounds are half-open and count in the slots given in this shape's row, here 96. The table ends
// at slot 48, so the second half of the cycle reads 0.
constexpr ShapeSpan kickBloom[] = {{0, 3, -0.95f},  {3, 9, -0.5f},   {9, 15, -0.2f},
                                   {15, 24, 0.32f}, {24, 36, 0.35f}, {36, 48, 0.2f}};
// Gaps are deliberate rests: slots 0 to 17, 48 to 65 and 90 to 95 are in no span and read 0. x =
// 0.25 is slot 24 and reads -0.95.
constexpr ShapeSpan snareCushion[] = {{18, 24, 0.18f}, {24, 27, -0.95f}, {27, 33, -0.6f},
                                      {33, 42, 0.6f},  {42, 48, 0.2f},   {66, 72, 0.14f},
                                      {72, 75, -0.8f}, {75, 81, -0.5f},  {81, 90, 0.5f}};
constexpr ShapeSpan hiHatLilt[] = {{12, 18, 0.35f}, {18, 24, 0.6f}, {24, 30, -0.85f},
                                   {30, 36, -0.1f}, {60, 66, 0.2f}, {66, 72, 0.6f},
                                   {72, 78, -0.7f}, {78, 84, -0.1f}};
constexpr ShapeSpan ghostAnswer[] = {{0, 6, -0.7f},    {6, 12, 0.45f},   {18, 21, -0.3f},
                                     {21, 24, 0.3f},   {24, 30, -0.9f},  {30, 39, 0.6f},
                                     {48, 54, -0.55f}, {54, 60, 0.4f},   {66, 69, -0.2f},
                                     {69, 72, 0.2f},   {72, 78, -0.75f}, {78, 90, 0.4f}};
constexpr ShapeSpan fingerstylePush[] = {{0, 6, -0.65f}, {6, 18, -0.2f},  {18, 30, 0.45f},
                                         {42, 48, 0.3f}, {48, 54, -0.9f}, {54, 66, -0.15f},
                                         {66, 78, 0.3f}, {84, 90, 0.15f}};
constexpr ShapeSpan pickAndBloom[] = {
    {0, 3, 0.7f}, {3, 9, -0.9f}, {9, 24, -0.4f}, {24, 42, 0.35f}, {42, 60, 0.15f}};
constexpr ShapeSpan mutedGuitarChank[] = {
    {30, 42, 0.4f}, {42, 48, 0.7f}, {48, 54, -0.95f}, {54, 66, -0.4f}, {66, 78, 0.1f}};
constexpr ShapeSpan handDrumDialogue[] = {{0, 6, -0.8f},    {6, 12, 0.5f},    {18, 24, 0.3f},
                                          {24, 28, -0.65f}, {28, 32, 0.25f},  {32, 36, 0.4f},
                                          {48, 54, -0.5f},  {54, 60, 0.35f},  {66, 72, 0.15f},
                                          {72, 76, 0.45f},  {76, 80, -0.75f}, {80, 84, 0.3f}};
// The sixteen values add up to 0, as do those of electricKeysSigh, stringSectionLift and
// brassFall. Changing one step shifts the average of the shape unless another step makes up for
// it.
constexpr float pianoRubato[] = {-0.35f, -0.6f,  -0.2f,  0.0f,  0.18f, 0.4f,  0.55f, 0.2f,
                                 -0.15f, -0.35f, -0.65f, -0.3f, 0.15f, 0.45f, 0.5f,  0.17f};
constexpr float electricKeysSigh[] = {-0.7f, -0.5f,  -0.3f, -0.1f, 0.1f,  0.35f, 0.55f, 0.45f,
                                      -0.3f, -0.15f, 0.0f,  0.1f,  0.35f, 0.25f, 0.0f,  -0.1f};
constexpr float stringSectionLift[] = {-0.45f, -0.3f, -0.2f, -0.1f, 0.0f,  0.1f,  0.2f,   0.3f,
                                       0.4f,   0.5f,  0.35f, 0.15f, -0.1f, -0.3f, -0.35f, -0.2f};
constexpr ShapeSpan vocalCadence[] = {{0, 12, -0.15f},  {12, 24, 0.15f}, {48, 54, 0.2f},
                                      {54, 60, -0.25f}, {60, 72, -0.6f}, {72, 84, 0.45f},
                                      {84, 90, 0.4f},   {90, 96, 0.1f}};
constexpr ShapeSpan harmonicFlick[] = {{0, 3, -0.7f},   {3, 6, -0.35f},   {6, 12, 0.35f},
                                       {12, 18, 0.18f}, {48, 51, -0.35f}, {51, 54, -0.7f},
                                       {54, 60, 0.4f},  {60, 66, 0.13f}};
constexpr float brassFall[] = {0.3f,  0.55f, 0.6f,  0.45f, 0.25f,  0.1f, 0.0f, -0.1f,
                               -0.2f, -0.4f, -0.7f, -0.9f, -0.45f, 0.0f, 0.3f, 0.2f};
// Spans of 6 slots (a sixteenth of the cycle) in the first half and of 8 (a twelfth) in the
// second. Both are whole numbers only because 96 divides by 16 and by 12.
constexpr ShapeSpan arpeggioConversation[] = {
    {0, 6, -0.6f},  {6, 12, 0.4f},   {12, 18, -0.3f}, {18, 24, 0.5f},  {24, 30, -0.5f},
    {30, 36, 0.2f}, {36, 42, -0.2f}, {42, 48, 0.5f},  {48, 56, -0.8f}, {56, 64, 0.3f},
    {64, 72, 0.5f}, {72, 80, -0.6f}, {80, 88, 0.4f},  {88, 96, 0.2f}};
constexpr ShapeSpan chordArrival[] = {{0, 6, -0.8f},   {6, 18, -0.25f}, {18, 30, 0.5f},
                                      {30, 42, 0.15f}, {66, 72, -0.1f}, {72, 78, -0.3f},
                                      {78, 84, 0.1f},  {84, 90, 0.2f},  {90, 96, 0.1f}};
constexpr ShapeSpan dembowElastic[] = {
    {0, 6, -0.8f},   {6, 12, 0.3f},   {12, 18, 0.45f}, {18, 21, -0.7f}, {21, 27, 0.35f},
    {30, 36, -0.6f}, {36, 42, 0.6f},  {48, 54, -0.8f}, {54, 60, 0.3f},  {60, 66, 0.45f},
    {66, 69, -0.7f}, {69, 75, 0.35f}, {78, 84, -0.6f}, {84, 90, 0.6f}};
constexpr ShapeSpan breakbeatAnswer[] = {
    {0, 6, -0.8f},    {6, 12, 0.5f},   {18, 24, 0.3f},  {24, 30, -0.9f}, {30, 42, 0.45f},
    {48, 51, -0.5f},  {51, 57, 0.25f}, {60, 64, -0.6f}, {64, 68, 0.2f},  {68, 72, 0.4f},
    {72, 78, -0.75f}, {78, 84, 0.5f},  {84, 87, -0.3f}, {87, 96, 0.25f}};
constexpr ShapeSpan drillTripletTurn[] = {{0, 6, -0.75f},  {6, 18, 0.3f},    {24, 30, -0.35f},
                                          {30, 36, 0.35f}, {48, 54, -0.65f}, {54, 66, 0.3f},
                                          {72, 76, -0.9f}, {76, 80, 0.65f},  {80, 84, -0.5f},
                                          {84, 88, 0.75f}, {88, 92, -0.3f},  {92, 96, 0.3f}};
constexpr ShapeSpan garageSkips[] = {{0, 3, -0.65f},   {3, 9, 0.25f},   {15, 18, 0.5f},
                                     {18, 24, -0.5f},  {24, 30, -0.8f}, {30, 42, 0.45f},
                                     {48, 51, -0.55f}, {51, 57, 0.3f},  {63, 66, 0.5f},
                                     {66, 72, -0.3f},  {72, 78, -0.7f}, {78, 90, 0.4f}};
constexpr ShapeSpan threeOverFour[] = {{0, 8, -0.8f},   {8, 16, 0.4f},  {16, 24, 0.4f},
                                       {32, 40, -0.6f}, {40, 48, 0.3f}, {48, 56, 0.3f},
                                       {64, 72, -0.9f}, {72, 78, 0.3f}, {78, 84, -0.3f},
                                       {84, 90, 0.5f},  {90, 96, 0.7f}};
constexpr ShapeSpan halfTimeReply[] = {{0, 6, -0.5f},   {6, 18, 0.25f},  {42, 48, 0.2f},
                                       {48, 54, -0.9f}, {54, 66, 0.35f}, {72, 80, -0.6f},
                                       {80, 88, 0.2f},  {88, 96, 0.4f}};
constexpr ShapeSpan percussionSwitchback[] = {
    {0, 6, -0.7f},   {6, 12, 0.5f},  {12, 18, -0.3f}, {18, 24, 0.5f}, {24, 32, 0.4f},
    {32, 40, -0.8f}, {40, 48, 0.4f}, {48, 54, -0.4f}, {54, 60, 0.6f}, {60, 66, -0.6f},
    {66, 72, 0.4f},  {72, 80, 0.3f}, {80, 88, -0.9f}, {88, 96, 0.6f}};
// Nothing covers slots 0 to 71, so the first three quarters of the cycle read 0. The spans of 4
// slots sum to -3.6 and those of 3 to 3.6, which cancel.
constexpr ShapeSpan lastBeatFill[] = {{72, 76, -0.9f}, {76, 80, 0.6f},  {80, 84, -0.6f},
                                      {84, 87, 0.8f},  {87, 90, -0.4f}, {90, 93, 0.5f},
                                      {93, 96, 0.3f}};
// Heights for the slope rule: how far the curve rises or falls between neighbours matters, not the
// heights themselves. Starting and ending at the same height makes the rises and falls cancel over
// the cycle.
constexpr auto behindTheBeat =
    evenKnots<17>({0.0f, 5.0f, 15.0f, 8.0f, 3.0f, 7.0f, 17.0f, 6.0f, 2.0f, 6.0f, 14.0f, 9.0f, 4.0f,
                   9.0f, 19.0f, 7.0f, 0.0f});
// Rises produce negative shape values. The first segment, 24 over a width of 0.2, is the steepest
// rise, so its middle at x = 0.1 reads -1 and the other rises stay shallower.
constexpr ShapeKnot breathingLoop[] = {{0.0f, 0.0f},   {0.2f, 24.0f},  {0.45f, 9.0f},
                                       {0.64f, 30.0f}, {0.86f, 11.0f}, {1.0f, 0.0f}};
constexpr auto humanSixteenths =
    evenKnots<33>({0.0f, 3.0f, -2.0f, 4.0f,  1.0f, 5.0f, 0.0f,  3.0f,  -1.0f, 4.0f, 2.0f,
                   6.0f, 0.0f, 2.0f,  -2.0f, 3.0f, 1.0f, 4.0f,  -1.0f, 3.0f,  0.0f, 6.0f,
                   1.0f, 4.0f, 0.0f,  3.0f,  1.0f, 5.0f, -1.0f, 2.0f,  -3.0f, 2.0f, 0.0f});
// The amplitudes total 1.97, and sineSum divides by that, so only their proportions count.
constexpr ShapePartial tapeWow[] = {{1.0f, 1.0f, 2.84436f},
                                    {3.0f, 0.55f, 3.2499f},
                                    {5.0f, 0.3f, 4.25544f},
                                    {23.0f, 0.12f, 2.67168f}};
constexpr ShapeKnot fourBarRubato[] = {{0.0f, 0.0f},  {0.12f, 35.0f}, {0.3f, 90.0f},  {0.5f, 60.0f},
                                       {0.7f, 10.0f}, {0.82f, 5.0f},  {0.93f, 25.0f}, {1.0f, 0.0f}};
constexpr ShapePartial analogDrift[] = {{1.0f, 1.0f, 3.55884f},
                                        {2.0f, 0.6f, 3.03449f},
                                        {3.0f, 0.35f, 2.51014f},
                                        {7.0f, 0.15f, 1.07911f}};
// The phase is very nearly pi, which turns the sine over: the curve is close to -sin(2 pi x) and
// reads about -1 at x = 0.25.
constexpr ShapePartial tempoVibrato[] = {{1.0f, 1.0f, 3.14159f}};
constexpr ShapeKnot leadScoop[] = {{0.0f, -1.0f}, {0.16f, -0.35f}, {0.3f, 0.25f},
                                   {0.5f, 0.45f}, {0.8f, 0.2f},    {1.0f, 0.0f}};
constexpr ShapeKnot pluckSnap[] = {
    {0.0f, 1.0f}, {0.05f, 1.0f}, {0.1f, -0.2f}, {0.6f, -0.12f}, {1.0f, 0.0f}};
constexpr ShapeSpan padPitchGate[] = {
    {0, 6, 1.0f},    {6, 12, -1.0f},  {12, 18, -1.0f}, {18, 24, 1.0f},
    {24, 30, -1.0f}, {30, 36, -1.0f}, {36, 42, 1.0f},  {42, 48, -1.0f},
    {48, 54, 1.0f},  {54, 60, -1.0f}, {60, 66, -1.0f}, {66, 72, 1.0f},
    {72, 78, -1.0f}, {78, 84, -1.0f}, {84, 90, 1.0f},  {90, 96, -1.0f}};
constexpr ShapeKnot diveAndSlide[] = {{0.0f, 0.0f},   {0.035f, -1.0f}, {0.125f, 0.0f},
                                      {0.875f, 0.0f}, {0.97f, 1.0f},   {1.0f, 0.0f}};
// Written in 768 slots: each span is 12 slots, 1/64 of the cycle. The first starts at 672/768 =
// 0.875, so everything before the last eighth reads 0.
constexpr ShapeSpan tapeStutterFill[] = {{672, 684, -1.0f}, {684, 696, 1.0f},  {696, 708, -1.0f},
                                         {708, 720, 1.0f},  {720, 732, -1.0f}, {732, 744, 1.0f},
                                         {744, 756, -1.0f}, {756, 768, 1.0f}};
constexpr ShapeSpan glitchSkips[] = {
    {72, 96, -1.0f},   {96, 120, 1.0f},  {144, 168, -1.0f}, {168, 192, 1.0f},
    {264, 288, -1.0f}, {288, 312, 1.0f}, {336, 360, -1.0f}, {360, 384, 1.0f},
    {456, 480, -1.0f}, {480, 504, 1.0f}, {528, 552, -1.0f}, {552, 576, 1.0f},
    {648, 672, -1.0f}, {672, 696, 1.0f}, {696, 720, -1.0f}, {720, 744, 1.0f}};
constexpr ShapeSpan grainStutter[] = {{96, 144, -1.0f},  {144, 192, 1.0f},  {288, 336, -1.0f},
                                      {336, 384, 1.0f},  {480, 528, -1.0f}, {528, 576, 1.0f},
                                      {672, 720, -1.0f}, {720, 768, 1.0f}};
constexpr ShapeKnot pitchPump[] = {{0.0f, -1.0f},  {0.12f, -0.55f}, {0.3f, 0.0f},
                                   {0.55f, 0.35f}, {0.85f, 0.2f},   {1.0f, 0.0f}};
// The change comes at 64/96, two thirds of the cycle: x = 0.66 falls in slot 63 and reads -1, x =
// 0.67 in slot 64 and reads 1.
constexpr ShapeSpan swingPair[] = {{0, 64, -1.0f}, {64, 96, 1.0f}};
constexpr auto wonkyPocket =
    evenKnots<17>({0.0f, 10.0f, -4.0f, 12.0f, 18.0f, 8.0f, 2.0f, -6.0f, 0.0f, 11.0f, -3.0f, 9.0f,
                   20.0f, 6.0f, -5.0f, 10.0f, 0.0f});
constexpr ShapeKnot pushAndPull[] = {
    {0.0f, 0.0f}, {0.25f, -15.0f}, {0.5f, 0.0f}, {0.75f, 20.0f}, {1.0f, 0.0f}};
// Two neighbouring knots at the same height make a hold: the curve stays at -1 from 0.035 to 0.09.
constexpr ShapeKnot nearStopOrbit[] = {{0.0f, 0.0f},  {0.035f, -1.0f}, {0.09f, -1.0f},
                                       {0.16f, 0.0f}, {0.35f, 0.6f},   {0.7f, 0.8f},
                                       {0.95f, 0.3f}, {1.0f, 0.0f}};
constexpr ShapePartial quintupletWarp[] = {{5.0f, 1.0f, 3.14159f}};
constexpr ShapeSpan granularFreeze[] = {{0, 72, -1.0f}, {72, 96, 1.0f}};
constexpr ShapeKnot elasticUniverse[] = {
    {0.0f, 0.0f},     {0.03625f, -0.4f}, {0.15625f, -1.0f}, {0.23625f, 0.2f}, {0.35625f, 0.9f},
    {0.43625f, 0.1f}, {0.53625f, -0.6f}, {0.60625f, 0.7f},  {0.65625f, 0.0f}, {0.73625f, -0.9f},
    {0.85625f, 0.3f}, {0.93625f, 1.0f},  {1.0f, 0.0f}};
constexpr ShapeKnot beatSirens[] = {
    {0.0f, -1.0f}, {0.35f, -0.55f}, {0.7f, 0.2f}, {0.93f, 1.0f}, {1.0f, 1.0f}};
constexpr ShapeKnot tapeStop[] = {{0.0f, 1.0f},    {0.0625f, 1.0f},  {0.0875f, 0.0f},
                                  {0.9375f, 0.0f}, {0.93875f, 0.0f}, {1.0f, -1.0f}};
constexpr ShapeKnot turntableSpinUp[] = {
    {0.0f, -1.0f}, {0.0625f, 0.0f}, {0.9125f, 0.0f}, {0.9375f, 1.0f}, {1.0f, 1.0f}};
constexpr ShapeKnot platterBrake[] = {{0.0f, 0.0f},   {0.9375f, 0.0f}, {0.955f, -1.0f},
                                      {0.97f, -0.6f}, {0.985f, 1.0f},  {1.0f, 0.0f}};
constexpr ShapeKnot riserPull[] = {{0.0f, 0.0f}, {0.06f, -1.0f}, {0.2f, -0.6f}, {0.3f, 0.0f},
                                   {0.7f, 0.0f}, {0.995f, 1.0f}, {1.0f, 1.0f}};
constexpr ShapeKnot slowMotionImpact[] = {{0.0f, -1.0f},  {0.1125f, -1.0f}, {0.14375f, 0.9f},
                                          {0.225f, 0.9f}, {0.25f, 0.0f},    {1.0f, 0.0f}};
// 512 of 768 slots is the same two thirds as in swingPair, so the two curves agree although their
// slots differ in size.
constexpr ShapeSpan octaveGears[] = {{0, 512, -1.0f}, {512, 768, 1.0f}};
constexpr ShapeSpan perfectFifths[] = {{0, 461, -1.0f}, {461, 768, 1.0f}};
// Pairs of 24 slots down and 24 up, starting every 144 slots. The fifth pair ends at 624, and the
// rest of the cycle reads 0.
constexpr ShapeSpan dottedMachine[] = {
    {0, 24, -1.0f},   {24, 48, 1.0f},    {144, 168, -1.0f}, {168, 192, 1.0f},  {288, 312, -1.0f},
    {312, 336, 1.0f}, {432, 456, -1.0f}, {456, 480, 1.0f},  {576, 600, -1.0f}, {600, 624, 1.0f}};
constexpr ShapeSpan binaryRhythm[] = {
    {0, 48, -1.0f},    {48, 96, -1.0f},   {96, 144, 1.0f},   {144, 192, -1.0f},
    {192, 240, 1.0f},  {240, 288, 1.0f},  {288, 336, -1.0f}, {336, 384, -1.0f},
    {384, 432, 1.0f},  {432, 480, -1.0f}, {480, 528, 1.0f},  {528, 576, 1.0f},
    {576, 624, -1.0f}, {624, 672, 1.0f},  {672, 720, -1.0f}, {720, 768, 1.0f}};

// Indexed by shape index; the shape menu and the factory presets refer to shapes by it.
constexpr FactoryShape factoryShapes[] = {
    formulaShape("Drag then run", [](double x) { return x < 0.75 ? -0.6 : 1.0; }),
    formulaShape("Slow to fast", [](double x) { return 2.0 * x - 1.0; }),
    formulaShape("One swing", [](double x) { return std::sin(twoPi * x); }),
    formulaShape("Half and half", [](double x) { return x < 0.5 ? -1.0 : 0.55; }),
    formulaShape("Downbeat dip", [](double x) { return x < 0.25 ? -1.0 : oneThird; }),
    formulaShape("Short downbeat", [](double x) { return x < 0.125 ? -1.0 : oneSeventh; }),
    formulaShape("Offbeat dip", [](double x) { return x >= 0.5 && x < 0.75 ? -1.0 : oneThird; }),
    stepShape("Backbeat weight", backbeatWeight),
    formulaShape("Four on the floor",
                 [](double x) { return std::fmod(4.0 * x, 1.0) < 0.25 ? -1.0 : oneThird; }),
    formulaShape("Eighth pockets",
                 [](double x) { return std::fmod(8.0 * x, 1.0) < 0.5 ? -1.0 : 1.0; }),
    stepShape("Ghost accents", ghostAccents),
    stepShape("Three three two", threeThreeTwo),
    stepShape("Triplet first", tripletFirst),
    stepShape("Triplet middle", tripletMiddle),
    stepShape("Triplet last", tripletLast),
    stepShape("Triplet cascade", tripletCascade),
    stepShape("Triplet conversation", tripletConversation),
    stepShape("Shuffle pocket", shufflePocket),
    formulaShape("Late brake", [](double x) { return x < 0.75 ? oneThird : -1.0; }),
    formulaShape("Breathe in", [](double x) { return -std::sin(twoPi * x); }),
    formulaShape("Double swing", [](double x) { return -std::sin(2.0 * twoPi * x); }),
    formulaShape("Slow landing", [](double x) { return 1.0 - 2.0 * x; }),
    stepShape("Staircase", staircase),
    spanShape("Kick bloom", 96, kickBloom),
    spanShape("Snare cushion", 96, snareCushion),
    spanShape("Hi-hat lilt", 96, hiHatLilt),
    spanShape("Ghost answer", 96, ghostAnswer),
    spanShape("Fingerstyle push", 96, fingerstylePush),
    spanShape("Pick and bloom", 96, pickAndBloom),
    spanShape("Muted guitar chank", 96, mutedGuitarChank),
    spanShape("Hand drum dialogue", 96, handDrumDialogue),
    stepShape("Piano rubato", pianoRubato),
    stepShape("Electric keys sigh", electricKeysSigh),
    stepShape("String section lift", stringSectionLift),
    spanShape("Vocal cadence", 96, vocalCadence),
    spanShape("Harmonic flick", 96, harmonicFlick),
    stepShape("Brass fall", brassFall),
    spanShape("Arpeggio conversation", 96, arpeggioConversation),
    spanShape("Chord arrival", 96, chordArrival),
    spanShape("Dembow elastic", 96, dembowElastic),
    spanShape("Breakbeat answer", 96, breakbeatAnswer),
    spanShape("Drill triplet turn", 96, drillTripletTurn),
    spanShape("Garage skips", 96, garageSkips),
    spanShape("Three over four", 96, threeOverFour),
    spanShape("Half-time reply", 96, halfTimeReply),
    spanShape("Percussion switchback", 96, percussionSwitchback),
    spanShape("Last beat fill", 96, lastBeatFill),
    knotSlopeShape("Behind the beat", behindTheBeat),
    knotSlopeShape("Breathing loop", breathingLoop),
    knotSlopeShape("Human sixteenths", humanSixteenths),
    sineSumShape("Tape wow", tapeWow),
    knotSlopeShape("Four-bar rubato", fourBarRubato),
    sineSumShape("Analog drift", analogDrift),
    sineSumShape("Tempo vibrato", tempoVibrato),
    knotCurveShape("Lead scoop", leadScoop),
    knotCurveShape("Pluck snap", pluckSnap),
    spanShape("Pad pitch gate", 96, padPitchGate),
    knotCurveShape("Dive and slide", diveAndSlide),
    spanShape("Tape stutter fill", 768, tapeStutterFill),
    spanShape("Glitch skips", 768, glitchSkips),
    spanShape("Grain stutter", 768, grainStutter),
    knotCurveShape("Pitch pump", pitchPump),
    spanShape("Swing pair", 96, swingPair),
    knotSlopeShape("Wonky pocket", wonkyPocket),
    knotSlopeShape("Push and pull", pushAndPull),
    knotCurveShape("Near stop orbit", nearStopOrbit),
    sineSumShape("Quintuplet warp", quintupletWarp),
    spanShape("Granular freeze", 96, granularFreeze),
    knotCurveShape("Elastic universe", elasticUniverse),
    knotCurveShape("Beat sirens", beatSirens),
    knotCurveShape("Tape stop", tapeStop),
    knotCurveShape("Turntable spin-up", turntableSpinUp),
    knotCurveShape("Platter brake", platterBrake),
    knotCurveShape("Riser pull", riserPull),
    knotCurveShape("Slow motion impact", slowMotionImpact),
    spanShape("Octave gears", 768, octaveGears),
    spanShape("Perfect fifths", 768, perfectFifths),
    spanShape("Dotted machine", 768, dottedMachine),
    spanShape("Binary rhythm", 768, binaryRhythm),
};

// isFactoryShape checks indices against factoryShapeCount, so a table with fewer rows would be
// read past its end. Only the number of rows is checked: moving a row still compiles, but changes
// what a stored index means and possibly on which side of gridFittedShapeCount the shape falls.
static_assert(std::size(factoryShapes) == factoryShapeCount);

// The one range check for the public lookups by index, each of which makes it before touching
// factoryShapes.
bool isFactoryShape(int n) noexcept
{
    // Unsigned, so that a negative index is out of range too.
    return static_cast<unsigned>(n) < static_cast<unsigned>(factoryShapeCount);
}
} // namespace

// Holds each step flat with no interpolation. With the eight steps of staircase, x = 0.7 gives
// slot 5 and the value 1.
float stepValue(const float* steps, int count, double x) noexcept
{
    if (steps == nullptr || count <= 0)
        return 0.0f;
    return steps[slotAt(x, count)];
}

// Turns the phase into a whole slot first and then compares integers, so bounds are hit exactly.
// The spans are searched in order: they need not be sorted, and where two overlap the earlier one
// wins. An empty table reads 0.
float spanValue(const ShapeSpan* spans, int count, int slots, double x) noexcept
{
    if (spans == nullptr || slots <= 0)
        return 0.0f;
    const int s = slotAt(x, slots);
    for (int i = 0; i < count; ++i)
        if (spans[i].start <= s && s < spans[i].end)
            return spans[i].value;
    return 0.0f;
}

// Works in two passes: the first finds the steepest fall and the steepest rise of the eased curve,
// the second evaluates the negated slope at x and divides it by the matching peak. Falls therefore
// map to 0..1 and rises to -1..0, each side scaled on its own. Fewer than two knots have no
// segment and give 0.
float easedKnotSlope(const ShapeKnot* knots, int count, double x) noexcept
{
    if (knots == nullptr || count < 2)
        return 0.0f;

    // Peak slopes of the steepest falling (a) and rising (b) segments; the floor keeps a curve
    // without one of the two from dividing by zero.
    double a = 1e-12;
    double b = 1e-12;
    for (int i = 0; i + 1 < count; ++i)
    {
        const double width = static_cast<double>(knots[i + 1].t) - static_cast<double>(knots[i].t);
        // Knots at the same or a decreasing time form no usable segment and would divide by zero
        // or flip the sign. The second pass needs no such test, since no x satisfies ta <= x < tb
        // for them.
        if (!(width > 0.0))
            continue;
        const double d = static_cast<double>(knots[i + 1].v) - static_cast<double>(knots[i].v);
        // The derivative of va + d * eased(u) with respect to x is d * pi * sin(pi * u) / (2 *
        // width), which is largest in mid-segment, where the sine is 1. For a fall of 20 over 0.25
        // that is about 125.7.
        const double peak = std::abs(d) * pi / (2.0 * width);
        if (d < 0.0)
            a = std::max(a, peak);
        else if (d > 0.0)
            b = std::max(b, peak);
    }

    for (int i = 0; i + 1 < count; ++i)
    {
        const double ta = static_cast<double>(knots[i].t);
        const double tb = static_cast<double>(knots[i + 1].t);
        // Half-open, so a shared knot belongs to the segment that starts there. A phase before the
        // first knot, or at or after the last, matches nothing and gives 0.
        if (!(ta <= x && x < tb))
            continue;
        const double width = tb - ta;
        const double d = static_cast<double>(knots[i + 1].v) - static_cast<double>(knots[i].v);
        const double e = std::sin(pi * (x - ta) / width) * (-pi * d) / (2.0 * width);
        // The sign of e tells which peak applies: positive comes from a fall, negative from a
        // rise. In pushAndPull both peaks are about 125.7; x = 0.125, midway down the fall of 15,
        // gives 94.2 / 125.7 = 0.75, and x = 0.625, midway up the rise of 20, gives -1.
        return static_cast<float>(e > 0.0 ? e / a : e / b);
    }
    return 0.0f;
}

// Finds the segment that holds x and eases between its two heights. Outside the knots the nearest
// end height is held, unlike easedKnotSlope, which gives 0 there. The knots have to be in
// ascending order of time for the search to work.
float easedKnotCurve(const ShapeKnot* knots, int count, double x) noexcept
{
    if (knots == nullptr || count <= 0)
        return 0.0f;
    // A single knot has no segment; without this return, the code below would read knots[1].
    if (count == 1)
        return knots[0].v;

    // The last segment also serves beyond the last knot, where u is clamped to 1.
    int i = 0;
    // Stopping at count - 2 keeps knots[i + 1] inside the table. At a knot shared by two segments,
    // the later one is taken.
    while (i < count - 2 && x >= static_cast<double>(knots[i + 1].t))
        ++i;

    const double ta = static_cast<double>(knots[i].t);
    const double width = static_cast<double>(knots[i + 1].t) - ta;
    // The clamp is what holds the first height before the first knot and the last one after the
    // last. A final segment without width jumps straight to its second height instead of dividing
    // by zero.
    const double u = width > 0.0 ? std::clamp((x - ta) / width, 0.0, 1.0) : 1.0;
    const double va = static_cast<double>(knots[i].v);
    const double vb = static_cast<double>(knots[i + 1].v);
    // In leadScoop, x = 0.08 is halfway through the first segment, so u and eased(u) are both 0.5
    // and the result is -1 + 0.65 * 0.5 = -0.675.
    return static_cast<float>(va + (vb - va) * eased(u));
}

// Dividing by the sum of the absolute amplitudes bounds the result to -1..1 apart from rounding,
// since no sine exceeds 1. The peak may well be lower, as the partials need not crest together.
float sineSum(const ShapePartial* partials, int count, double x) noexcept
{
    if (partials == nullptr)
        return 0.0f;
    double sum = 0.0;
    double totalAmp = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double amp = static_cast<double>(partials[i].amp);
        const double freq = static_cast<double>(partials[i].freq);
        const double phase = static_cast<double>(partials[i].phase);
        sum += amp * std::sin(twoPi * freq * x + phase);
        totalAmp += std::abs(amp);
    }
    // An empty table or amplitudes that are all zero would give 0/0, which is NaN; such a sum
    // counts as 0.
    return totalAmp == 0.0 ? 0.0f : static_cast<float>(sum / totalAmp);
}

int getNumFactoryShapes() noexcept
{
    return factoryShapeCount;
}

// An index out of range gives an empty string rather than null, so the result can be used as a C
// string without a check.
const char* factoryShapeName(int n) noexcept
{
    return isFactoryShape(n) ? factoryShapes[n].name : "";
}

// The single entry to the curves by index. It does not wrap or clamp x: a finite phase outside the
// cycle goes to the rule, and what comes back depends on that rule.
float factoryShapeValue(int n, double x) noexcept
{
    // Infinite and NaN phases stop here because the rules do not all cope with them: a sine
    // formula would return NaN.
    if (!isFactoryShape(n) || !std::isfinite(x))
        return 0.0f;

    const FactoryShape& shape = factoryShapes[n];
    // There is no default case, so compilers that warn about unhandled enumerators can point out a
    // rule added without one. The return after the switch covers a value outside the enumeration.
    switch (shape.rule)
    {
    case ShapeRule::formula:
        return static_cast<float>(shape.formula(x));
    case ShapeRule::steps:
        return stepValue(shape.steps, shape.count, x);
    case ShapeRule::spans:
        return spanValue(shape.spans, shape.count, shape.slots, x);
    case ShapeRule::knotSlope:
        return easedKnotSlope(shape.knots, shape.count, x);
    case ShapeRule::knotCurve:
        return easedKnotCurve(shape.knots, shape.count, x);
    case ShapeRule::sineSum:
        return sineSum(shape.partials, shape.count, x);
    }
    return 0.0f;
}

// Samples a shape into a whole drawing. An index out of range returns the drawing as constructed,
// with none of the fields below set.
MotionDrawing buildFactoryShapeCells(int n) noexcept
{
    MotionDrawing drawing;
    if (!isFactoryShape(n))
        return drawing;

    drawing.notEmpty = true;
    // Decided by position alone: the rows before gridFittedShapeCount are sampled in steps of
    // three cells, the later ones cell by cell.
    drawing.gridPending = n < gridFittedShapeCount;

    constexpr int cellsPerStep = 3;
    // The steps fill the cycle exactly if drawingCellCount is a multiple of 3; a remainder would
    // push the last cells' phases past 1.
    constexpr int pendingSteps = drawingCellCount / cellsPerStep;
    for (int i = 0; i < drawingCellCount; ++i)
    {
        // The integer division gives three neighbouring cells the same phase: cells 0 to 2 read
        // the shape at 0.5 / pendingSteps, cells 3 to 5 at 1.5 / pendingSteps. Sampling at the
        // middle of a step or cell keeps a jump that lies on its edge from being decided by
        // rounding.
        const double x = drawing.gridPending
                             ? (static_cast<double>(i / cellsPerStep) + 0.5) / pendingSteps
                             : (static_cast<double>(i) + 0.5) / drawingCellCount;
        // The evaluators do not clamp, and a knot curve hands out its table heights as they are,
        // so the limit of -1 to 1 for cells is enforced here.
        drawing.cells[i] = std::max(-1.0f, std::min(factoryShapeValue(n, x), 1.0f));
    }
    return drawing;
}
