// The game's kinds of sound written as recipes, in the JSON form of content files. They show
// that the recipe format can express each of them, and the tests synthesise every one.
#pragma once

namespace AudioTest {

// One JSON object holds the recipes, keyed by sound name, and the tests parse it afresh and pick
// an entry by its key. A recipe either stacks layers over a fixed duration or plays tracks of
// notes through a sequence. The synthesis tests expect exactly ten entries, each passing Validate
// with a peak above 0.2 and at most 1.0, so adding or removing a recipe means changing that count
// as well. JSON has no comments, so notes on the recipes have to stand above the literal, which
// runs on until the closing delimiter with its json tag.
inline const char* EXAMPLE_RECIPES = R"json({
  "chop": {
    "duration": 0.25, "seed": 11, "pitchJitter": 1.5, "normalize": true, "volume": 0.9,
    "layers": [
      {"wave": "Sine", "frequency": 180, "frequencyEnd": 70, "length": 0.12,
       "envelope": {"attack": 0.001, "decay": 0.12, "sustain": 0, "release": 0.02, "curve": 2}},
      {"wave": "Noise", "frequency": 2500, "volume": 0.5, "length": 0.06,
       "envelope": {"attack": 0.001, "decay": 0.06, "sustain": 0, "curve": 2},
       "filter": {"type": "LowPass", "cutoff": 1800, "cutoffEnd": 400}},
      {"wave": "Triangle", "frequency": 420, "frequencyEnd": 300, "volume": 0.3, "length": 0.05,
       "envelope": {"attack": 0.001, "decay": 0.05, "sustain": 0}}
    ]
  },
  "clang": {
    "duration": 0.8, "seed": 5, "normalize": true, "volume": 0.8,
    "layers": [
      {"frequency": 620, "length": 0.6, "envelope": {"attack": 0.001, "decay": 0.6, "sustain": 0, "curve": 1.5}},
      {"frequency": 1563, "volume": 0.6, "length": 0.4, "envelope": {"attack": 0.001, "decay": 0.4, "sustain": 0, "curve": 1.5}},
      {"frequency": 2410, "volume": 0.4, "length": 0.3, "envelope": {"attack": 0.001, "decay": 0.3, "sustain": 0, "curve": 2}},
      {"frequency": 3870, "volume": 0.3, "length": 0.2, "envelope": {"attack": 0.001, "decay": 0.2, "sustain": 0, "curve": 2}},
      {"wave": "Noise", "frequency": 0, "volume": 0.3, "length": 0.03, "envelope": {"attack": 0.0, "decay": 0.03, "sustain": 0},
       "filter": {"type": "HighPass", "cutoff": 3000}}
    ]
  },
  "lootPop": {
    "duration": 0.15, "seed": 3, "pitchJitter": 2, "volume": 0.7,
    "layers": [
      {"frequency": 400, "frequencyEnd": 1200, "length": 0.08,
       "envelope": {"attack": 0.003, "decay": 0.08, "sustain": 0}},
      {"wave": "Square", "frequency": 1200, "duty": 0.25, "volume": 0.25, "start": 0.03, "length": 0.05,
       "envelope": {"attack": 0.002, "decay": 0.05, "sustain": 0}, "filter": {"type": "LowPass", "cutoff": 3000}}
    ]
  },
  "buttonClick": {
    "duration": 0.04, "volume": 0.6,
    "layers": [
      {"wave": "Square", "frequency": 2000, "length": 0.015, "envelope": {"attack": 0, "decay": 0.015, "sustain": 0}},
      {"wave": "Noise", "frequency": 0, "volume": 0.4, "length": 0.01, "envelope": {"attack": 0, "decay": 0.01, "sustain": 0},
       "filter": {"type": "HighPass", "cutoff": 4000}}
    ]
  },
  "whoosh": {
    "duration": 0.45, "seed": 9, "normalize": true, "volume": 0.7,
    "layers": [
      {"wave": "Noise", "frequency": 0, "length": 0.3,
       "envelope": {"attack": 0.15, "decay": 0.15, "sustain": 0.3, "release": 0.15},
       "filter": {"type": "LowPass", "cutoff": 400, "cutoffEnd": 2500, "resonance": 1.5}}
    ]
  },
  "zombieGroan": {
    "duration": 1.3, "seed": 21, "pitchJitter": 3, "normalize": true, "volume": 0.8,
    "layers": [
      {"wave": "Saw", "frequency": 90, "frequencyEnd": 70, "length": 0.8, "vibratoRate": 5, "vibratoDepth": 0.6,
       "tremoloRate": 7, "tremoloDepth": 0.4, "envelope": {"attack": 0.15, "release": 0.3},
       "filter": {"type": "LowPass", "cutoff": 700, "resonance": 2}},
      {"wave": "Noise", "frequency": 0, "volume": 0.15, "length": 0.8, "envelope": {"attack": 0.2, "release": 0.3},
       "filter": {"type": "LowPass", "cutoff": 500}}
    ]
  },
  "truckEngine": {
    "duration": 1.0, "loop": true, "seed": 4, "normalize": true, "volume": 0.7,
    "layers": [
      {"wave": "Saw", "frequency": 42, "tremoloRate": 14, "tremoloDepth": 0.5,
       "filter": {"type": "LowPass", "cutoff": 300}},
      {"wave": "Square", "frequency": 84, "duty": 0.3, "volume": 0.4, "filter": {"type": "LowPass", "cutoff": 500}},
      {"wave": "Noise", "frequency": 600, "volume": 0.15, "filter": {"type": "LowPass", "cutoff": 800}}
    ]
  },
  "footstep": {
    "duration": 0.12, "seed": 8, "pitchJitter": 2, "volume": 0.6,
    "layers": [
      {"wave": "Noise", "frequency": 1200, "length": 0.05,
       "envelope": {"attack": 0.002, "decay": 0.05, "sustain": 0, "curve": 2},
       "filter": {"type": "LowPass", "cutoff": 900}},
      {"frequency": 90, "frequencyEnd": 60, "volume": 0.5, "length": 0.04,
       "envelope": {"attack": 0.002, "decay": 0.04, "sustain": 0}}
    ]
  },
  "musicDriving": {
    "loop": true, "seed": 2, "normalize": true, "volume": 0.8,
    "sequence": {
      "tempo": 140, "stepsPerBeat": 4, "steps": 32,
      "tracks": [
        {"volume": 0.8, "notes": "0:E2:2 4:E2:2 8:G2:2 12:A2:2 16:E2:2 20:E2:2 24:D2:2 28:B1:2",
         "instrument": [{"wave": "Saw", "frequency": 440,
                         "envelope": {"attack": 0.005, "decay": 0.15, "sustain": 0.4, "release": 0.05},
                         "filter": {"type": "LowPass", "cutoff": 900}}]},
        {"volume": 0.9, "notes": "0:x 4:x 8:x 12:x 16:x 20:x 24:x 28:x",
         "instrument": [{"frequency": 110, "frequencyEnd": 45, "fixedPitch": true, "length": 0.12,
                         "envelope": {"attack": 0.001, "decay": 0.12, "sustain": 0}}]},
        {"volume": 0.3, "notes": "2:x 6:x 10:x 14:x 18:x 22:x 26:x 30:x",
         "instrument": [{"wave": "Noise", "frequency": 0, "fixedPitch": true, "length": 0.03,
                         "envelope": {"attack": 0, "decay": 0.03, "sustain": 0},
                         "filter": {"type": "HighPass", "cutoff": 7000}}]},
        {"volume": 0.35, "notes": "0:B4:3 4:A4 6:G4:2 8:E4:4 16:B4:3 20:D5 22:B4:2 24:A4:4",
         "instrument": [{"wave": "Square", "frequency": 440, "duty": 0.25,
                         "envelope": {"attack": 0.005, "decay": 0.1, "sustain": 0.6, "release": 0.08},
                         "filter": {"type": "LowPass", "cutoff": 3500}}]}
      ]
    }
  },
  "musicOnFoot": {
    "loop": true, "seed": 6, "normalize": true, "volume": 0.7,
    "sequence": {
      "tempo": 96, "stepsPerBeat": 4, "steps": 32,
      "tracks": [
        {"volume": 0.5, "notes": "0:A3:16 16:F3:16",
         "instrument": [{"wave": "Triangle", "frequency": 440, "envelope": {"attack": 0.3, "sustain": 0.8, "release": 0.5}},
                        {"wave": "Triangle", "frequency": 660, "volume": 0.4,
                         "envelope": {"attack": 0.4, "sustain": 0.7, "release": 0.5}}]},
        {"volume": 0.4, "notes": "0:A4 2:C5 4:E5 6:C5 8:A4 10:C5 12:E5 14:G5 16:F4 18:A4 20:C5 22:A4 24:F4 26:A4 28:C5 30:E5",
         "instrument": [{"frequency": 440, "length": 0.3, "envelope": {"attack": 0.002, "decay": 0.3, "sustain": 0, "curve": 2}}]},
        {"volume": 0.5, "notes": "0:x 8:x 16:x 24:x",
         "instrument": [{"frequency": 90, "frequencyEnd": 50, "fixedPitch": true, "length": 0.15,
                         "envelope": {"attack": 0.002, "decay": 0.15, "sustain": 0}}]}
      ]
    }
  }
})json";

} // namespace AudioTest
