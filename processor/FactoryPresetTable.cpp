/*
 * Supplies the factory presets as one constant table, each row holding a preset's texts, its
 * settings and the source of its motion. Fields are matched by position, so a change to the order
 * in FactoryPresetRow must be made in every row as well. Rows 1 to 8 use the procedural source
 * with a depth above 0; from row 9 on, the source is the index of a built-in shape and depth is 0.
 * Several rows may share a shape and differ in cycle, grid or tempo limits, as 92 and 93 do with
 * shape 62. Banks need not be contiguous: Groove Lab fills rows 37 to 44 and 92 to 95.
 */
#include "processor/FactoryPresetTable.h"

// Fields in declaration order: name, description, then amount, depth, slewMs, cycle, grid,
// slowBpm, fastBpm, rushRoomMs, maxCatchUp, bias, stretch, motionSource, then bank and tags.
// clang-format off
const std::array<FactoryPresetRow, factoryPresetCount> factoryPresets = { {
    // Essentials
    { "Init",
      "nothing drawn yet -- the defaults, ready to draw",
      1.0f, 0.0f, 0.0f, 5, 4, 1.0f, 1000.0f, 120.0f, 4.0f, 0.0f, false, motionSourceNone,
      "Essentials", "" },  // 0
    { "Tape Drift",
      "a loop stops feeling rigid; leave it on a whole track",
      0.35f, 0.6f, 0.0f, 5, 4, 90.0f, 150.0f, 120.0f, 4.0f, 0.0f, false, motionSourceProcedural,
      "Essentials", "" },  // 1
    { "Varispeed Dive",
      "deep tape-speed swoops through the bar; the pitch dives and climbs with the tempo",
      1.0f, 1.0f, 0.0f, 5, 3, 60.0f, 240.0f, 250.0f, 4.0f, 0.0f, false, motionSourceProcedural,
      "Essentials", "" },  // 2
    { "Slow Bar Fast Bar",
      "one bar plays slow, the next plays fast to win the time back; the pitch stays put",
      1.0f, 1.0f, 40.0f, 6, 1, 60.0f, 240.0f, 750.0f, 8.0f, 0.0f, true, motionSourceProcedural,
      "Essentials", "" },  // 3
    { "Groove Push Pull",
      "each beat leans ahead or behind in turn, a pushed and pulled groove with the pitch held",
      0.75f, 0.85f, 0.0f, 5, 3, 80.0f, 180.0f, 250.0f, 4.0f, 0.0f, true, motionSourceProcedural,
      "Essentials", "" },  // 4
    { "Drag And Snap",
      "falls behind through the bar, snaps back on the downbeat",
      0.8f, 0.5f, 0.0f, 5, 3, 75.0f, 180.0f, 0.0f, 6.0f, 1.0f, false, motionSourceProcedural,
      "Essentials", "" },  // 5
    { "Rush And Wait",
      "runs ahead early, then waits for the bar to catch up",
      0.8f, 0.5f, 0.0f, 5, 3, 75.0f, 180.0f, 750.0f, 6.0f, -1.0f, false, motionSourceProcedural,
      "Essentials", "" },  // 6
    { "Micro Stutter",
      "tiny fast-slow flutters inside every thirty-second note; a buzzing, warbling texture",
      0.9f, 1.0f, 0.0f, 0, 7, 60.0f, 240.0f, 120.0f, 8.0f, 0.0f, false, motionSourceProcedural,
      "Essentials", "" },  // 7
    { "Phrase Bend",
      "whole bars lean slower or faster across an eight-bar phrase, glided so it breathes",
      0.9f, 0.7f, 80.0f, 8, 1, 70.0f, 200.0f, 750.0f, 6.0f, 0.0f, true, motionSourceProcedural,
      "Essentials", "" },  // 8
    { "Drawn: Drag Then Run",
      "drags three quarters of the bar, pays it back in the last",
      1.0f, 0.0f, 0.0f, 5, 5, 60.0f, 240.0f, 750.0f, 8.0f, 0.0f, true, 0,
      "Essentials", "" },  // 9
    { "Drawn: Slow To Fast",
      "starts the bar slow and speeds up steadily into the next downbeat",
      1.0f, 0.0f, 20.0f, 5, 5, 60.0f, 240.0f, 750.0f, 8.0f, 0.0f, true, 1,
      "Essentials", "" },  // 10
    { "Drawn: One Swing",
      "rushes through the first half of the bar and sinks back through the second, pitch and all",
      0.85f, 0.0f, 30.0f, 5, 5, 75.0f, 180.0f, 750.0f, 6.0f, 0.0f, false, 2,
      "Essentials", "" },  // 11
    { "Drawn: Half And Half",
      "the first half of the bar drags, the second half hurries it back",
      1.0f, 0.0f, 0.0f, 5, 5, 60.0f, 240.0f, 750.0f, 8.0f, 0.0f, true, 3,
      "Essentials", "" },  // 12
    // Beat Focus
    { "Quarter Note Weight",
      "a slow sixteenth on every quarter-note beat, then a clean return",
      0.9f, 0.0f, 0.0f, 3, 5, 60.0f, 180.0f, 120.0f, 8.0f, 0.0f, true, 4,
      "Beat Focus", "quarter on-beat drums kick" },  // 13
    { "Quarter Note Glue",
      "the first eighth of each beat lingers a touch, the second tucks in; glue for busy parts",
      0.6f, 0.0f, 6.0f, 3, 4, 90.0f, 150.0f, 120.0f, 8.0f, 0.0f, true, 3,
      "Beat Focus", "quarter eighth subtle glue drums loop" },  // 14
    { "Kick Anchor",
      "the sixteenth under each kick of a four-on-the-floor bar slows, so every kick lands with "
      "weight",
      0.95f, 0.0f, 0.0f, 5, 5, 60.0f, 200.0f, 120.0f, 8.0f, 0.0f, true, 8,
      "Beat Focus", "kick four-on-the-floor house techno quarter on-beat drums" },  // 15
    { "Eighth Note Weight",
      "a slow thirty-second at the start of every eighth note, then a quick return",
      0.9f, 0.0f, 0.0f, 2, 6, 70.0f, 180.0f, 120.0f, 8.0f, 0.0f, true, 4,
      "Beat Focus", "eighth on-beat drums hats tight" },  // 16
    { "Sixteenth Note Weight",
      "the front of every sixteenth note stretches a hair; a dense, chewy feel for hats and "
      "shakers",
      0.8f, 0.0f, 0.0f, 1, 7, 72.0f, 180.0f, 120.0f, 8.0f, 0.0f, true, 4,
      "Beat Focus", "sixteenth hats shaker texture drums fast" },  // 17
    { "Quarter Beat Pin",
      "a short slow thirty-second right on each beat pins it in place; the rest of the beat runs "
      "free",
      0.9f, 0.0f, 0.0f, 3, 6, 50.0f, 220.0f, 120.0f, 8.0f, 0.0f, true, 5,
      "Beat Focus", "quarter on-beat drums kick tight accent" },  // 18
    { "Half Note Weight",
      "the first eighth of every half bar slows down, then the rest hurries back",
      0.9f, 0.0f, 4.0f, 4, 4, 66.0f, 180.0f, 250.0f, 8.0f, 0.0f, true, 4,
      "Beat Focus", "half-note on-beat drums kick heavy" },  // 19
    { "Downbeat Gravity",
      "the first eighth of the bar sinks into the downbeat; the rest of the bar quietly catches up",
      0.85f, 0.0f, 0.0f, 5, 5, 60.0f, 180.0f, 250.0f, 8.0f, 0.0f, true, 5,
      "Beat Focus", "downbeat drums heavy on-beat bar" },  // 20
    { "Downbeat Bloom",
      "the whole first beat of the bar blooms out slowly, softened, then the bar flows back",
      0.8f, 0.0f, 16.0f, 5, 5, 80.0f, 160.0f, 250.0f, 8.0f, 0.0f, true, 4,
      "Beat Focus", "downbeat pads chords soft bloom" },  // 21
    { "Backbeat Weight",
      "beats two and four slow down for an eighth note, so the snare lands heavy",
      0.85f, 0.0f, 0.0f, 5, 5, 70.0f, 180.0f, 250.0f, 8.0f, 0.0f, true, 7,
      "Beat Focus", "backbeat snare two-four drums heavy" },  // 22
    { "Offbeat Pull",
      "the offbeat sixteenth of every beat is drawn out; the others keep it moving",
      0.75f, 0.0f, 2.0f, 3, 5, 80.0f, 180.0f, 120.0f, 8.0f, 0.0f, true, 6,
      "Beat Focus", "offbeat upbeat sixteenth hats drums bounce" },  // 23
    { "Eighth Note Brake",
      "every eighth note hurries, then brakes on its last thirty-second into the next",
      0.9f, 0.0f, 0.0f, 2, 6, 60.0f, 180.0f, 120.0f, 8.0f, 0.0f, true, 18,
      "Beat Focus", "eighth brake drums hats tight" },  // 24
    { "Kick And Ghosts",
      "the kick on one leans back hardest, three nearly as much, two and four lightly; the ghosts "
      "stay near time",
      0.8f, 0.0f, 3.0f, 5, 5, 76.0f, 170.0f, 250.0f, 8.0f, 0.0f, true, 10,
      "Beat Focus", "kick ghost-notes drums funk sixteenth accents" },  // 25
    { "Half Time Pocket",
      "the half-time snare on beat three slows for a whole beat in each bar; a heavy, spacious "
      "pocket",
      0.75f, 0.0f, 12.0f, 6, 3, 84.0f, 165.0f, 500.0f, 8.0f, 0.0f, true, 7,
      "Beat Focus", "half-time snare backbeat hip-hop two-bar drums heavy" },  // 26
    // Triplet Motion
    { "Triplet Downbeat",
      "slow the first eighth-note triplet; the next two hurry back",
      0.9f, 0.0f, 0.0f, 3, 10, 60.0f, 180.0f, 120.0f, 8.0f, 0.0f, true, 12,
      "Triplet Motion", "triplet eighth on-beat" },  // 27
    { "Triplet Middle",
      "the middle eighth-note triplet of each beat drags; the outer two hurry around it",
      0.95f, 0.0f, 0.0f, 3, 10, 60.0f, 200.0f, 120.0f, 8.0f, 0.0f, true, 13,
      "Triplet Motion", "triplet eighth middle drums shuffle" },  // 28
    { "Triplet Turnaround",
      "the last triplet of every beat slows into the next one; the first two push ahead",
      0.9f, 0.0f, 0.0f, 3, 10, 60.0f, 180.0f, 120.0f, 8.0f, 0.0f, true, 14,
      "Triplet Motion", "triplet eighth turnaround pickup drums" },  // 29
    { "Quarter Triplet Weight",
      "in each half bar the first quarter-note triplet slows and the next two hurry back",
      0.85f, 0.0f, 3.0f, 4, 9, 66.0f, 180.0f, 250.0f, 8.0f, 0.0f, true, 12,
      "Triplet Motion", "triplet quarter half-bar polyrhythm on-beat" },  // 30
    { "Quarter Triplet Brake",
      "the middle quarter-note triplet of every half bar brakes; the outer two push through",
      0.9f, 0.0f, 0.0f, 4, 9, 60.0f, 180.0f, 250.0f, 8.0f, 0.0f, true, 13,
      "Triplet Motion", "triplet quarter brake half-bar" },  // 31
    { "Sixteenth Triplet Weight",
      "the first sixteenth-note triplet of every eighth slows a touch; a tight, rolling lilt",
      0.85f, 0.0f, 0.0f, 2, 11, 72.0f, 180.0f, 120.0f, 8.0f, 0.0f, true, 12,
      "Triplet Motion", "triplet sixteenth on-beat hats rolls drums" },  // 32
    { "Sixteenth Triplet Flick",
      "two quick sixteenth triplets, then a slow one flicks into the next eighth, pitch bending "
      "with it",
      0.9f, 0.0f, 0.0f, 2, 11, 60.0f, 200.0f, 120.0f, 8.0f, 0.0f, false, 14,
      "Triplet Motion", "triplet sixteenth flick hats rolls pitch" },  // 33
    { "Triplet Cascade",
      "the first triplet of each beat drags a little less than the beat before, a cascade that "
      "loosens",
      0.85f, 0.0f, 0.0f, 5, 10, 65.0f, 180.0f, 250.0f, 8.0f, 0.0f, true, 15,
      "Triplet Motion", "triplet eighth cascade drums fading" },  // 34
    { "Triplet Conversation",
      "slow triplets every fourth step cut across the beat, then answer back early in beat four",
      0.85f, 0.0f, 2.0f, 5, 10, 72.0f, 180.0f, 250.0f, 8.0f, 0.0f, true, 16,
      "Triplet Motion", "triplet eighth polyrhythm call-response drums" },  // 35
    { "Wide Triplet Drift",
      "the middle of three half-note triplets sags and the bar floats back, pitch bending along",
      0.7f, 0.0f, 25.0f, 5, 8, 84.0f, 170.0f, 500.0f, 8.0f, 0.0f, false, 13,
      "Triplet Motion", "triplet half-note drift float pads wide pitch" },  // 36
    // Groove Lab
    { "Three Three Two",
      "leans back on each of the three hits of a three-three-two, the rest of the bar pushes on",
      0.85f, 0.0f, 0.0f, 5, 4, 72.0f, 180.0f, 250.0f, 8.0f, 0.0f, true, 11,
      "Groove Lab", "tresillo three-three-two latin eighth syncopation" },  // 37
    { "Shuffle Pocket",
      "the first two triplets of each beat lean back, the third snaps forward: a lazy shuffle",
      0.7f, 0.0f, 0.0f, 3, 10, 84.0f, 180.0f, 120.0f, 8.0f, 0.0f, true, 17,
      "Groove Lab", "shuffle swing triplet eighth blues laid-back" },  // 38
    { "Elastic Offbeats",
      "the offbeat of every beat stretches like a rubber band, softened by a gentle glide",
      0.6f, 0.0f, 18.0f, 3, 6, 86.0f, 160.0f, 120.0f, 8.0f, 0.0f, true, 6,
      "Groove Lab", "offbeat upbeat elastic bounce drums reggae" },  // 39
    { "Ghost Note Roll",
      "ghost-note accents spread over two bars at eighth-note pace: a slow, rolling lope",
      0.65f, 0.0f, 7.0f, 6, 4, 84.0f, 170.0f, 500.0f, 8.0f, 0.0f, true, 10,
      "Groove Lab", "ghost-notes eighth two-bar rolling drums funk" },  // 40
    { "Eighth Pocket Train",
      "every eighth note sits back on its first sixteenth and hurries on its second: a chugging "
      "pocket",
      0.7f, 0.0f, 0.0f, 5, 5, 84.0f, 156.0f, 120.0f, 8.0f, 0.0f, true, 9,
      "Groove Lab", "eighth sixteenth pocket chug drums bass" },  // 41
    { "Late Snare Lean",
      "the bar runs slightly ahead, then leans back through beat four so the last snare lands late",
      0.7f, 0.0f, 5.0f, 5, 5, 84.0f, 156.0f, 500.0f, 8.0f, 0.0f, true, 18,
      "Groove Lab", "snare laid-back beat-four drums late" },  // 42
    { "Double Breath",
      "two slow breaths a bar: each half bar sinks back, then swells forward",
      0.65f, 0.0f, 25.0f, 5, 6, 84.0f, 170.0f, 250.0f, 8.0f, 0.0f, true, 20,
      "Groove Lab", "breath half-bar smooth pads swell" },  // 43
    { "Stair Step Groove",
      "the speed climbs a step each beat from slow to fast, then drops back before the two-bar "
      "turn",
      0.75f, 0.0f, 8.0f, 6, 3, 80.0f, 180.0f, 500.0f, 8.0f, 0.0f, true, 22,
      "Groove Lab", "staircase steps two-bar build quarter groove" },  // 44
    // Tape & Space
    { "Quarter Tape Dip",
      "every beat opens with a slow sixteenth, the pitch dipping like tape pressed by a thumb",
      0.8f, 0.0f, 3.0f, 3, 5, 66.0f, 180.0f, 120.0f, 8.0f, 0.0f, false, 4,
      "Tape & Space", "tape quarter on-beat pitch wobble lo-fi" },  // 45
    { "Backbeat Tape",
      "the snare on two and four sags like slowed tape, the pitch bending down with it",
      0.75f, 0.0f, 5.0f, 5, 5, 78.0f, 170.0f, 250.0f, 8.0f, 0.0f, false, 7,
      "Tape & Space", "tape backbeat snare lo-fi pitch two-four" },  // 46
    { "Triplet Tape Swing",
      "a tape-speed shuffle: two lazy triplets, then a quick third, with the pitch wobbling along",
      0.85f, 0.0f, 0.0f, 3, 10, 72.0f, 200.0f, 120.0f, 8.0f, 0.0f, false, 17,
      "Tape & Space", "tape swing shuffle triplet lo-fi pitch" },  // 47
    { "Slow Orbit",
      "a slow orbit over four bars: drifts behind for two, floats ahead for two",
      0.65f, 0.0f, 80.0f, 7, 4, 90.0f, 156.0f, 750.0f, 8.0f, 0.0f, true, 19,
      "Tape & Space", "four-bar ambient pads slow drift orbit" },  // 48
    { "Soft Landing",
      "starts the bar quick and eases down, landing softly on the next downbeat",
      0.7f, 0.0f, 22.0f, 5, 5, 84.0f, 168.0f, 500.0f, 8.0f, 0.0f, true, 21,
      "Tape & Space", "landing slow-down bar ease pads soft" },  // 49
    { "Tape Staircase",
      "speed and pitch climb in eighth-note steps, then tumble back down: a tape-machine stairway",
      0.85f, 0.0f, 2.0f, 5, 4, 66.0f, 200.0f, 500.0f, 8.0f, 0.0f, false, 22,
      "Tape & Space", "tape staircase eighth pitch steps lo-fi" },  // 50
    { "Long Exhale",
      "the first bar exhales slowly, the second draws back up to time, all gently glided",
      0.65f, 0.0f, 65.0f, 6, 4, 84.0f, 156.0f, 500.0f, 8.0f, 0.0f, true, 3,
      "Tape & Space", "two-bar slow ambient pads breath smooth" },  // 51
    { "Eight Bar Horizon",
      "eight bars that start held back and lean ever further forward; for long builds",
      0.55f, 0.0f, 100.0f, 8, 2, 96.0f, 150.0f, 750.0f, 8.0f, 0.0f, true, 1,
      "Tape & Space", "eight-bar build slow-to-fast horizon cinematic" },  // 52
    // Pocket Players
    { "Kick Bloom",
      "each kick's attack is slowed and opened up, then the beat catches up before its second half",
      0.8f, 0.0f, 3.0f, 3, 5, 72.0f, 168.0f, 120.0f, 8.0f, 0.0f, true, 23,
      "Pocket Players", "kick drums attack quarter bloom punch" },  // 53
    { "Snare Cushion",
      "beats two and four sink into a soft cushion; a small push before and after keeps the bar "
      "on time",
      0.75f, 0.0f, 5.0f, 5, 5, 78.0f, 168.0f, 120.0f, 8.0f, 0.0f, true, 24,
      "Pocket Players", "snare backbeat two-four cushion drums soft" },  // 54
    { "Hi-Hat Lilt",
      "the hats rush toward each offbeat eighth and lean back on it, a light lilt",
      0.65f, 0.0f, 2.0f, 4, 5, 84.0f, 162.0f, 120.0f, 8.0f, 0.0f, true, 25,
      "Pocket Players", "hi-hat hats offbeat eighth lilt drums" },  // 55
    { "Ghost Answer",
      "each beat leans back, and small ghost-note pushes answer just before beats two and four",
      0.65f, 0.0f, 4.0f, 5, 5, 78.0f, 168.0f, 120.0f, 8.0f, 0.0f, true, 26,
      "Pocket Players", "ghost-notes drums funk sixteenth answer" },  // 56
    { "Fingerstyle Push",
      "a bass player's feel: each beat lands late, then the fingers push into the next one",
      0.65f, 0.0f, 8.0f, 4, 5, 84.0f, 162.0f, 120.0f, 8.0f, 0.0f, true, 27,
      "Pocket Players", "bass fingerstyle push pocket quarter" },  // 57
    { "Pick And Bloom",
      "a quick pick attack, then the note rings out slow before the beat catches up",
      0.7f, 0.0f, 3.0f, 3, 5, 78.0f, 168.0f, 120.0f, 8.0f, 0.0f, true, 28,
      "Pocket Players", "guitar pick pluck attack bloom quarter" },  // 58
    { "Muted Guitar Chank",
      "a push into the offbeat chank, which lands heavy and late; for funk and reggae rhythm "
      "guitar",
      0.7f, 0.0f, 4.0f, 3, 5, 78.0f, 174.0f, 120.0f, 8.0f, 0.0f, true, 29,
      "Pocket Players", "guitar muted chank offbeat funk reggae skank" },  // 59
    { "Hand Drum Dialogue",
      "hand drums in conversation: slow strokes on the beats, quick answers in between",
      0.75f, 0.0f, 3.0f, 5, 5, 78.0f, 174.0f, 120.0f, 8.0f, 0.0f, true, 30,
      "Pocket Players", "percussion hand-drums conga bongo call-response sixteenth" },  // 60
    // Human Touch
    { "Piano Rubato",
      "a pianist's rubato over two bars: holds back into each phrase, presses on toward its end",
      0.55f, 0.0f, 45.0f, 6, 4, 90.0f, 156.0f, 250.0f, 8.0f, 0.0f, true, 31,
      "Human Touch", "piano rubato keys two-bar expressive phrase" },  // 61
    { "Electric Keys Sigh",
      "each half bar opens with a slow sigh and lifts forward, the second more gently; for keys",
      0.65f, 0.0f, 28.0f, 5, 5, 90.0f, 156.0f, 250.0f, 8.0f, 0.0f, true, 32,
      "Human Touch", "keys electric-piano sigh soft chords" },  // 62
    { "String Section Lift",
      "a section swell: held back at the start, lifting through the phrase, settling at its close",
      0.55f, 0.0f, 65.0f, 6, 4, 92.0f, 156.0f, 250.0f, 8.0f, 0.0f, true, 33,
      "Human Touch", "strings section swell legato two-bar orchestral" },  // 63
    { "Vocal Cadence",
      "a singer's phrasing: steady through the line, lingers on the last words, then breathes in "
      "early",
      0.6f, 0.0f, 35.0f, 6, 4, 90.0f, 156.0f, 250.0f, 8.0f, 0.0f, true, 34,
      "Human Touch", "vocal vocals phrasing cadence two-bar" },  // 64
    { "Harmonic Flick",
      "a quick pitch flick on each beat, like a guitar harmonic or a flicked string",
      0.55f, 0.0f, 5.0f, 4, 5, 90.0f, 156.0f, 120.0f, 8.0f, 0.0f, false, 35,
      "Human Touch", "harmonic flick pitch guitar pluck quarter" },  // 65
    { "Brass Fall",
      "pushes up through the first beats, then falls off in the second half, the pitch dropping "
      "like a brass fall",
      0.65f, 0.0f, 18.0f, 5, 5, 78.0f, 168.0f, 500.0f, 8.0f, 0.0f, false, 36,
      "Human Touch", "brass horns fall pitch" },  // 66
    { "Arpeggio Conversation",
      "arpeggio notes trade places: one leans back, the next pushes on",
      0.65f, 0.0f, 9.0f, 5, 5, 84.0f, 162.0f, 120.0f, 8.0f, 0.0f, true, 37,
      "Human Touch", "arpeggio synth keys sixteenth call-response" },  // 67
    { "Chord Arrival",
      "each new chord arrives with weight, then the phrase moves on; small lifts lead into the "
      "next",
      0.6f, 0.0f, 35.0f, 6, 4, 90.0f, 156.0f, 250.0f, 8.0f, 0.0f, true, 38,
      "Human Touch", "chords keys pads arrival two-bar" },  // 68
    // Broken Rhythm
    { "Dembow Elastic",
      "the dembow's kick and snare stretch and snap back, twice a bar",
      0.75f, 0.0f, 3.0f, 5, 5, 72.0f, 180.0f, 120.0f, 8.0f, 0.0f, true, 39,
      "Broken Rhythm", "dembow reggaeton latin dancehall drums syncopation" },  // 69
    { "Breakbeat Answer",
      "a broken breakbeat feel: the kicks hold back, the snares and ghosts answer early",
      0.75f, 0.0f, 3.0f, 5, 5, 72.0f, 180.0f, 120.0f, 8.0f, 0.0f, true, 40,
      "Broken Rhythm", "breakbeat breaks drums jungle funk syncopation" },  // 70
    { "Drill Triplet Turn",
      "drill hits lean back, then a quick triplet turn in beat four skids into the next bar",
      0.8f, 0.0f, 2.0f, 5, 5, 66.0f, 186.0f, 120.0f, 8.0f, 0.0f, false, 41,
      "Broken Rhythm", "drill trap triplet hi-hat turn drums" },  // 71
    { "Garage Skips",
      "a skipping garage shuffle: the kicks tuck back, the off-step sixteenths skip ahead",
      0.7f, 0.0f, 4.0f, 5, 5, 78.0f, 174.0f, 120.0f, 8.0f, 0.0f, true, 42,
      "Broken Rhythm", "garage uk-garage 2-step skip shuffle drums" },  // 72
    { "Three Over Four",
      "three slow hits spread across the bar cut against the four beats",
      0.75f, 0.0f, 4.0f, 5, 5, 78.0f, 174.0f, 120.0f, 8.0f, 0.0f, true, 43,
      "Broken Rhythm", "polyrhythm three-over-four cross-rhythm triplet" },  // 73
    { "Half-Time Reply",
      "the half-time snare on beat three lands late, then a short reply pushes into the next bar",
      0.7f, 0.0f, 7.0f, 5, 5, 78.0f, 174.0f, 120.0f, 8.0f, 0.0f, true, 44,
      "Broken Rhythm", "half-time snare reply drums trap" },  // 74
    { "Percussion Switchback",
      "the timing flips back and forth through the bar like a percussion break switching direction",
      0.7f, 0.0f, 3.0f, 5, 5, 72.0f, 180.0f, 250.0f, 8.0f, 0.0f, true, 45,
      "Broken Rhythm", "percussion switchback syncopation latin drums" },  // 75
    { "Last Beat Fill",
      "straight until beat four, then a stuttering fill of slows and pushes lands on the downbeat",
      0.8f, 0.0f, 2.0f, 5, 5, 66.0f, 186.0f, 120.0f, 8.0f, 0.0f, false, 46,
      "Broken Rhythm", "fill last-beat drums transition turnaround" },  // 76
    // Organic Motion
    { "Behind The Beat",
      "snares sit back while kicks stay put, two bars that are never quite alike",
      0.6f, 0.0f, 0.0f, 6, 5, 107.43f, 135.08f, 0.0f, 8.0f, 0.0f, true, 47,
      "Organic Motion", "laid-back behind beat drums humanize snare organic two-bar" },  // 77
    { "Breathing Loop",
      "a loop that breathes in and out twice over two bars, never mechanically even",
      0.6f, 0.0f, 0.0f, 6, 4, 110.58f, 126.78f, 0.0f, 8.0f, 0.0f, true, 48,
      "Organic Motion", "breathing organic two-bar loop humanize subtle" },  // 78
    { "Human Sixteenths",
      "every sixteenth drifts a little, like a drummer playing by hand across two bars",
      0.6f, 0.0f, 0.0f, 6, 5, 104.92f, 135.08f, 30.0f, 8.0f, 0.0f, true, 49,
      "Organic Motion", "sixteenth humanize drummer hats organic two-bar" },  // 79
    { "Tape Wow",
      "the slow, uneven wow of an old tape machine, the pitch wandering over two bars",
      0.5f, 0.0f, 0.0f, 6, 4, 116.83f, 123.17f, 0.0f, 8.0f, 0.0f, false, 50,
      "Organic Motion", "tape wow pitch lo-fi vintage two-bar" },  // 80
    { "Four Bar Rubato",
      "a four-bar phrase that holds back at first, presses on through the middle, breathes before "
      "the turn",
      0.6f, 0.0f, 0.0f, 7, 4, 108.0f, 134.02f, 0.0f, 8.0f, 0.0f, true, 51,
      "Organic Motion", "rubato four-bar phrase expressive organic" },  // 81
    // Leads & Buses
    { "Analog Drift",
      "a slow, uneven drift of pitch and time over four bars, like an old synth warming up",
      0.5f, 0.0f, 0.0f, 7, 3, 116.87f, 123.13f, 0.0f, 8.0f, 0.0f, false, 52,
      "Leads & Buses", "analog drift pitch synth bus subtle four-bar" },  // 82
    { "Tempo Vibrato",
      "a gentle vibrato of tempo and pitch, one wave per eighth note",
      0.5f, 0.0f, 0.0f, 2, 7, 117.49f, 122.51f, 0.0f, 8.0f, 0.0f, false, 53,
      "Leads & Buses", "vibrato lead pitch eighth synth" },  // 83
    { "Lead Scoop",
      "each beat starts flat and scoops up into pitch, like a singer or a lead sliding in",
      0.6f, 0.0f, 0.0f, 3, 6, 116.0f, 122.53f, 0.0f, 8.0f, 0.0f, false, 54,
      "Leads & Buses", "lead scoop pitch vocal synth slide" },  // 84
    { "Pluck Snap",
      "each eighth starts with a sharp upward snap of pitch, then settles; gives plucks a bite",
      0.6f, 0.0f, 0.0f, 2, 7, 52.42f, 219.6f, 70.0f, 8.0f, 0.0f, false, 55,
      "Leads & Buses", "pluck snap pitch synth attack eighth" },  // 85
    { "Pad Pitch Gate",
      "the pad's pitch hops up and down in a sixteenth-note gate, a small rhythmic shimmer",
      0.6f, 0.0f, 6.0f, 5, 5, 117.9f, 123.5f, 20.0f, 8.0f, 0.0f, false, 56,
      "Leads & Buses", "pad gate pitch sixteenth rhythmic shimmer" },  // 86
    // Trap & Electronic
    { "808 Dive And Slide",
      "an 808 dive on the downbeat and a slide up into the next bar",
      0.9f, 0.0f, 0.0f, 5, 5, 75.6f, 164.4f, 0.0f, 8.0f, 0.0f, false, 57,
      "Trap & Electronic", "808 trap bass dive slide pitch" },  // 87
    { "Tape Stutter Fill",
      "two bars play straight, then the last beat stutters back and forth like a tape fill",
      0.9f, 0.0f, 1.0f, 6, 6, 53.33f, 186.67f, 0.0f, 8.0f, 0.0f, false, 58,
      "Trap & Electronic", "stutter fill tape transition two-bar glitch" },  // 88
    { "Glitch Skips",
      "skipping glitches: short drops and jumps scattered through the bar",
      0.85f, 0.0f, 1.0f, 5, 6, 14.12f, 225.88f, 0.0f, 8.0f, 0.0f, false, 59,
      "Trap & Electronic", "glitch skip stutter electronic idm" },  // 89
    { "Grain Stutter",
      "the second half of every beat freezes to a grain, then leaps ahead; the pitch stays put",
      0.85f, 0.0f, 2.0f, 5, 5, 7.06f, 232.94f, 0.0f, 8.0f, 0.0f, true, 60,
      "Trap & Electronic", "grain stutter freeze granular electronic" },  // 90
    { "Pitch Pump",
      "a sidechain-style pump of pitch and speed on every beat: ducks low, then swells back",
      0.7f, 0.0f, 0.0f, 3, 6, 84.7f, 155.61f, 0.0f, 8.0f, 0.0f, false, 61,
      "Trap & Electronic", "pump sidechain pitch edm quarter" },  // 91
    // Groove Lab
    { "Swing Sixteenths",
      "straight sixteenths swing in triplet time: the first of each pair stretches, the second "
      "hurries",
      0.5f, 0.0f, 0.0f, 2, 11, 90.0f, 180.0f, 0.0f, 8.0f, 0.0f, true, 62,
      "Groove Lab", "swing sixteenth shuffle hats groove" },  // 92
    { "Swing Eighths",
      "straight eighths swing in triplet time: the first of each pair stretches, the second "
      "hurries",
      0.6f, 0.0f, 0.0f, 3, 10, 90.0f, 180.0f, 0.0f, 8.0f, 0.0f, true, 62,
      "Groove Lab", "swing eighth shuffle jazz groove" },  // 93
    { "Wonky Pocket",
      "a wonky, off-kilter pocket: the sixteenths lurch ahead and behind like a loose beat",
      0.7f, 0.0f, 0.0f, 5, 5, 85.53f, 150.16f, 50.0f, 8.0f, 0.0f, true, 63,
      "Groove Lab", "wonky off-kilter hip-hop lo-fi drunk pocket" },  // 94
    { "Push Pull Bars",
      "pushes early in the first bar, drags across the bar line, pushes home at the end of the "
      "second",
      0.6f, 0.0f, 0.0f, 6, 4, 113.72f, 126.28f, 110.0f, 8.0f, 0.0f, true, 64,
      "Groove Lab", "push pull two-bar groove subtle" },  // 95
    // Experimental
    { "Near Stop Orbit",
      "almost stops just after the downbeat, then orbits back ahead across two bars",
      1.0f, 0.0f, 0.0f, 6, 5, 6.0f, 147.42f, 0.0f, 8.0f, 0.0f, false, 65,
      "Experimental", "near-stop freeze slow experimental two-bar" },  // 96
    { "Quintuplet Warp",
      "five smooth waves of speed per bar, a quintuplet pulse that warps against the four beats",
      0.7f, 0.0f, 0.0f, 5, 5, 93.4f, 146.6f, 0.0f, 8.0f, 0.0f, false, 66,
      "Experimental", "quintuplet five polyrhythm warp experimental" },  // 97
    { "Granular Freeze",
      "every sixteenth nearly freezes, then races to catch up: a granular smear",
      0.9f, 0.0f, 2.0f, 1, 7, 30.0f, 390.0f, 0.0f, 8.0f, 0.0f, true, 67,
      "Experimental", "granular freeze sixteenth texture experimental" },  // 98
    { "Elastic Universe",
      "four bars of wild elastic swings between crawl and sprint, pitch and all",
      0.9f, 0.0f, 0.0f, 7, 4, 36.0f, 207.34f, 10.0f, 8.0f, 0.0f, false, 68,
      "Experimental", "elastic experimental four-bar extreme pitch" },  // 99
    { "Beat Sirens",
      "every beat winds up from slow to fast like a siren",
      0.6f, 0.0f, 0.0f, 3, 6, 50.0f, 228.94f, 0.0f, 8.0f, 0.0f, false, 69,
      "Experimental", "siren riser quarter pitch experimental" },  // 100
    // Transitions & FX
    { "Tape Stop Into Downbeat",
      "a tape stop on the last beat of four bars that lands on the downbeat; a fast first beat "
      "pays for it",
      1.0f, 0.0f, 0.0f, 7, 3, 14.4f, 163.12f, 600.0f, 8.0f, 0.0f, false, 70,
      "Transitions & FX", "tape stop transition brake drop fx four-bar" },  // 101
    { "Turntable Spin-Up",
      "starts from a standstill like a turntable switched on; the last beat of four bars wins the "
      "time back",
      1.0f, 0.0f, 0.0f, 7, 3, 6.0f, 167.5f, 0.0f, 8.0f, 0.0f, false, 71,
      "Transitions & FX", "turntable spin-up vinyl transition fx four-bar" },  // 102
    { "Platter Brake",
      "the platter brakes hard in the last beat of two bars, then jumps back onto the downbeat",
      1.0f, 0.0f, 0.0f, 6, 5, 18.0f, 302.76f, 0.0f, 8.0f, 0.0f, false, 72,
      "Transitions & FX", "turntable brake vinyl stop transition fx" },  // 103
    { "Riser Pull",
      "sags after the downbeat, runs level, then pulls ever faster into the next four-bar phrase",
      1.0f, 0.0f, 0.0f, 7, 3, 90.0f, 153.84f, 0.0f, 8.0f, 0.0f, false, 73,
      "Transitions & FX", "riser build transition fx four-bar" },  // 104
    { "Slow Motion Impact",
      "the first beats of four bars hit in slow motion, then a fast run snaps back into time",
      1.0f, 0.0f, 0.0f, 7, 4, 60.0f, 199.14f, 0.0f, 8.0f, 0.0f, true, 74,
      "Transitions & FX", "slow-motion impact cinematic transition fx" },  // 105
    // Mechanical
    { "Octave Gears",
      "each beat shifts gears: an octave down for two triplets, an octave up for the last",
      1.0f, 0.0f, 2.0f, 3, 10, 60.0f, 240.0f, 0.0f, 8.0f, 0.0f, false, 75,
      "Mechanical", "octave gears pitch mechanical triplet" },  // 106
    { "Perfect Fifths",
      "each beat drops a perfect fifth, then jumps a fifth above to catch up",
      1.0f, 0.0f, 2.0f, 3, 5, 80.0f, 180.0f, 0.0f, 8.0f, 0.0f, false, 76,
      "Mechanical", "fifth interval pitch mechanical" },  // 107
    { "Dotted Machine",
      "a machine-like jolt on every dotted eighth: a short slow step and an instant catch-up",
      0.9f, 0.0f, 1.0f, 5, 6, 80.0f, 160.0f, 0.0f, 8.0f, 0.0f, false, 77,
      "Mechanical", "dotted eighth mechanical machine syncopation" },  // 108
    { "Binary Rhythm",
      "a fixed on-off code of slow and fast steps, repeating every bar like a machine",
      0.8f, 0.0f, 2.0f, 5, 5, 96.0f, 144.0f, 0.0f, 8.0f, 0.0f, false, 78,
      "Mechanical", "binary sixteenth mechanical code robotic" },  // 109
} };
// clang-format on

int getNumFactoryPresets() noexcept
{
    // This is the declared size of the array, not a count of the rows written out. Too many rows
    // fail to compile, but with too few the array fills up with default rows that are counted here
    // as well, so the constant has to change together with the table. Valid row indices run from 0
    // to one below this value, matching the numbers at the row ends.
    return factoryPresetCount;
}
