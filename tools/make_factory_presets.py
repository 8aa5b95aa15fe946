#!/usr/bin/env python3
"""Writes the 250 factory presets and their list presets.json into embedded/.

Run by hand after changing this file and commit what it writes; the build only
reads the files. The note values, mode, pitch and named effects of a preset come
from its description; every other value comes from a hash of the preset's position
and the attribute's name, so each run writes the same bytes.

Usage: tools/make_factory_presets.py [output folder]   (default: embedded/ beside tools/)
"""

import hashlib
import re
import sys
from pathlib import Path

# The list, in order. A description names the first active pieces of the rack
# (pitch first), two at most; the preset's file and list entry are made from it.
DESCRIPTIONS = [
    "1/4 > 1/4D Scratch Crushed Lo-Pass",
    "1/4T Loop Scratch",
    "1/4T > 1/4 Tape Start Pitched -10st Hi-Pass",
    "1/8T > 1 Bar Tape Stop Degraded Lo-Pass",
    "1/2D Loop Tape Stop Pitched -11st Degraded",
    "1/8 > 1/2 Tape Stop Pitched +11st Distorted",
    "1/32T > 1/2 Scratch Distorted Crushed",
    "1/4T > 1/4D Tape Start Pitched -3st Distorted",
    "1/4D > 1/2D Tape Start Crushed",
    "1/2D > 1 Bar Tape Stop Pitched -5st Hi-Pass",
    "1 Bar > 2 Bars Scratch",
    "1/32D Loop Scratch Pitched +1st Limited",
    "1/32T > 1/16D Scratch Pitched +10st Lo-Pass",
    "1/32 > 1/2D Scratch",
    "1/2 > 1/2D Tape Start Hi-Pass",
    "1/2T > 1/2D Scratch Pitched -9st Compressed",
    "1/32 > 1/16D Tape Stop Pitched +6st Lo-Pass",
    "1/16 > 1/8D Scratch",
    "1/64 > 1/4D Tape Stop Pitched +10st Limited",
    "1/2D Loop Tape Stop Limited",
    "1/32T > 1/2D Tape Start Limited",
    "1/2T > 1/2D Tape Start Degraded",
    "1/32 > 1/16T Scratch",
    "1/64 > 1/8 Scratch Crushed",
    "1/4T > 2 Bars Tape Stop Pitched +11st Lo-Pass",
    "1/4D Loop Tape Start Pitched +12st Crushed",
    "1/16D > 1/2 Scratch Pitched +1st Degraded",
    "1/4 > 1/2D Scratch Pitched +4st Hi-Pass",
    "1/16T > 1/16 Tape Stop Distorted Lo-Pass",
    "1/16 > 1/2 Tape Start Degraded",
    "1/2D > 2 Bars Tape Stop",
    "1/64 > 1/8 Scratch Pitched +10st Hi-Pass",
    "1/64T > 1/64D Scratch Pitched -1st Compressed",
    "1/16T > 1 Bar Tape Stop Pitched +12st Crushed",
    "1/32T > 1/8 Tape Start Crushed Degraded",
    "2 Bars Loop Tape Start Pitched +3st Hi-Pass",
    "1/8 > 1/8D Scratch Degraded Lo-Pass",
    "2 Bars Loop Scratch",
    "2 Bars Loop Scratch Lo-Pass",
    "1/16T > 1 Bar Tape Start Hi-Pass Compressed",
    "1/32 > 1/16D Tape Stop Hi-Pass Compressed",
    "1/8D > 1/4D Scratch Compressed Limited",
    "1/2T > 1/2 Scratch Crushed Degraded",
    "1/2 > 1 Bar Scratch Lo-Pass",
    "2 Bars Loop Tape Start",
    "1/2T > 1/2 Scratch Crushed Compressed",
    "1/64D > 1/32 Tape Stop Degraded",
    "1/64D > 1/8 Tape Stop Crushed Hi-Pass",
    "1/4T > 1/2 Scratch Degraded",
    "1/16T > 1 Bar Tape Start Crushed Lo-Pass",
    "2 Bars Loop Tape Stop Degraded Hi-Pass",
    "1/8 > 1/8D Tape Stop Crushed",
    "1/2T Loop Tape Stop",
    "1/16D > 1/4T Tape Stop Lo-Pass",
    "1/32T > 1/16 Scratch Lo-Pass",
    "1/64 Loop Scratch Pitched +3st Limited",
    "1/32 > 2 Bars Tape Start Pitched -4st Lo-Pass",
    "1/2T > 2 Bars Scratch Limited",
    "1/8T Loop Tape Start Distorted Crushed",
    "1/16 Loop Scratch Degraded Lo-Pass",
    "1/8T > 1/4T Scratch Lo-Pass Hi-Pass",
    "1/32 > 1 Bar Tape Stop Distorted Crushed",
    "1/16 > 1 Bar Tape Stop Hi-Pass Limited",
    "1/2T > 2 Bars Tape Stop Lo-Pass Hi-Pass",
    "2 Bars Loop Tape Start Distorted",
    "1/64 > 1/32T Scratch Crushed",
    "1/4T > 1/4 Tape Start Limited",
    "1 Bar > 2 Bars Scratch Distorted Compressed",
    "1/2D Loop Tape Start Pitched -3st Crushed",
    "1/16T > 1/4 Scratch Pitched +11st Hi-Pass",
    "1/16D > 1 Bar Tape Stop Limited",
    "1/32T > 1/8D Tape Stop Distorted Hi-Pass",
    "1/8 > 1/8D Tape Start Pitched -7st Limited",
    "1/2T > 2 Bars Tape Stop Distorted Degraded",
    "1/32D > 1/8 Tape Stop Crushed",
    "1/8D > 2 Bars Tape Start Crushed Lo-Pass",
    "1/2D Loop Scratch Pitched +5st Degraded",
    "1/16D > 2 Bars Tape Start Pitched -12st Degraded",
    "1/32D > 1/4T Tape Stop Compressed Limited",
    "1/4 > 1 Bar Scratch Distorted Degraded",
    "1/64D > 1/8T Scratch",
    "1/32D > 1/2D Scratch Distorted Hi-Pass",
    "1/16 Loop Tape Stop Distorted Degraded",
    "1/64 > 1/2 Scratch Degraded Lo-Pass",
    "1/2 Loop Tape Start Pitched -3st Degraded",
    "1/8T > 1/8 Tape Start Crushed Degraded",
    "1/16 > 1/16D Scratch Pitched -9st Distorted",
    "1/2D Loop Scratch Pitched -11st Degraded",
    "1/64T > 1/4T Scratch Pitched -4st Crushed",
    "1/16D > 1/8 Tape Start Compressed",
    "1 Bar Loop Tape Stop Pitched -6st Hi-Pass",
    "1/4T > 1/4 Tape Start",
    "2 Bars Loop Scratch Pitched -10st Distorted",
    "1/16 > 1/8T Tape Stop Pitched -4st Crushed",
    "1/64 > 1/4 Tape Start Hi-Pass Compressed",
    "1/32T > 1/32D Scratch Distorted",
    "1/64 > 1/4D Scratch Distorted Hi-Pass",
    "1/8D > 1/2D Tape Stop Distorted",
    "1/4 > 1/2D Tape Start Compressed",
    "1/64T > 1/16 Tape Start Degraded",
    "1/16D > 1/2D Tape Stop Lo-Pass",
    "1/8T > 1/4T Tape Stop",
    "1/2D Loop Tape Start Compressed",
    "1/32 > 1/16D Tape Start Crushed Degraded",
    "1/2 > 1/2D Tape Start Pitched -1st Crushed",
    "1/32T > 1/4D Scratch Lo-Pass Compressed",
    "1/32T > 1 Bar Tape Stop Distorted Degraded",
    "1/8 > 1/2 Tape Stop Pitched -8st Crushed",
    "1/32D > 1/4D Tape Stop Degraded Lo-Pass",
    "1/2D > 2 Bars Scratch Degraded Lo-Pass",
    "1/8T > 1/2D Tape Start Pitched -11st",
    "1/16T > 1/8T Tape Stop Distorted Degraded",
    "1/8 > 1 Bar Scratch Distorted Hi-Pass",
    "1/32T > 1/4D Tape Start Compressed",
    "1/16 > 1 Bar Tape Start Degraded",
    "1/64D > 1/16 Tape Start Pitched -4st Crushed",
    "1/16 > 1/8 Tape Start Compressed",
    "1/8T > 2 Bars Tape Stop Pitched +6st Degraded",
    "1/4T > 1 Bar Scratch Pitched +12st Hi-Pass",
    "1/8D Loop Tape Stop Pitched +8st Degraded",
    "1 Bar > 2 Bars Tape Stop Pitched -3st",
    "1/2D Loop Tape Start Distorted Lo-Pass",
    "1/16 > 2 Bars Tape Start Pitched -7st Distorted",
    "1/16D > 1/2D Tape Start",
    "1/32T > 1 Bar Tape Stop Crushed Lo-Pass",
    "1/32D > 1/4D Scratch Pitched +3st Crushed",
    "1/64 > 1/2D Tape Start",
    "1/4 > 1 Bar Tape Start Lo-Pass Compressed",
    "1/64 > 1/16T Tape Start Degraded",
    "2 Bars Loop Tape Stop Distorted Hi-Pass",
    "1/32T > 2 Bars Tape Stop",
    "1/8 > 1/8D Tape Stop Pitched +7st Compressed",
    "1 Bar > 2 Bars Scratch Pitched -5st Crushed",
    "1/4 > 1/4D Tape Start",
    "1/64 > 1/4 Tape Start Pitched +9st Distorted",
    "1/32D > 1/2T Scratch Crushed Degraded",
    "1/2D Loop Tape Start Pitched -4st Crushed",
    "1/2D > 1 Bar Tape Stop Pitched -3st Lo-Pass",
    "1/4T > 1/2T Tape Stop Lo-Pass",
    "1/32 Loop Tape Start Limited",
    "1/16T > 1/4 Tape Stop Pitched +12st Distorted",
    "2 Bars Loop Scratch Pitched +9st Distorted",
    "1/2D Loop Scratch Pitched -1st",
    "1/32D > 1 Bar Tape Stop Pitched +9st Hi-Pass",
    "1/16T > 1/4D Tape Stop Pitched +5st",
    "1/4 > 2 Bars Scratch Pitched +6st Distorted",
    "1/64 > 1/2T Tape Start Distorted Crushed",
    "2 Bars Loop Tape Start Hi-Pass",
    "1/16T > 1/4 Scratch Crushed Compressed",
    "1/64 > 1/16D Scratch Distorted Crushed",
    "1/8D > 1/4T Tape Start Pitched +1st Compressed",
    "1/4T Loop Tape Stop Pitched +1st Crushed",
    "1/32D > 1/8 Scratch Pitched -8st",
    "1/2 > 2 Bars Tape Stop Distorted Crushed",
    "1/2 Loop Tape Stop Pitched -5st Limited",
    "1/32 > 1/2 Tape Stop Crushed",
    "1/32 > 1/8T Tape Start Degraded Hi-Pass",
    "1/8D Loop Tape Stop Crushed Lo-Pass",
    "1/4 > 1/2D Scratch Degraded",
    "1/32T > 1/8T Tape Stop Pitched +6st Crushed",
    "1/8 > 1/2D Scratch Hi-Pass",
    "1/2T > 1/2 Scratch Distorted Crushed",
    "1/64D > 1/4T Scratch Compressed",
    "1/8 > 1 Bar Scratch Distorted Degraded",
    "1/16 > 1/8 Scratch Distorted Compressed",
    "1/2T > 1 Bar Scratch Hi-Pass",
    "1/32 Loop Scratch Pitched +8st Crushed",
    "1/64T > 1/16 Tape Stop Degraded Lo-Pass",
    "2 Bars Loop Tape Stop Distorted Crushed",
    "1/64D > 2 Bars Tape Start Pitched -12st",
    "1/16D > 1/4T Tape Start Pitched -9st Compressed",
    "1/64 > 1/8T Scratch",
    "1/16D > 1/8T Tape Start Distorted Limited",
    "1/64D > 1/16T Tape Start Distorted Crushed",
    "1/32T > 1/16 Scratch Pitched +3st Crushed",
    "1/2T Loop Scratch Lo-Pass Compressed",
    "1/2T > 1 Bar Tape Stop Lo-Pass Compressed",
    "1/64 > 1/8 Tape Start Distorted Crushed",
    "1 Bar Loop Scratch Distorted Crushed",
    "1/2D Loop Scratch Compressed Limited",
    "1/64T > 1/2T Tape Stop Hi-Pass Compressed",
    "1 Bar Loop Scratch Crushed Degraded",
    "1/64T > 1/4 Tape Stop Distorted Compressed",
    "1/8D > 1 Bar Tape Stop",
    "1/16T > 1/16D Scratch Lo-Pass Hi-Pass",
    "1/4D Loop Tape Stop Distorted",
    "1 Bar > 2 Bars Scratch Pitched -4st Distorted",
    "1/4D > 1 Bar Scratch Pitched +4st Lo-Pass",
    "2 Bars Loop Scratch Crushed Lo-Pass",
    "1/4D > 2 Bars Tape Stop Lo-Pass Hi-Pass",
    "1/8T > 1 Bar Tape Stop Pitched -12st Distorted",
    "1 Bar Loop Tape Start Distorted Lo-Pass",
    "1/4 > 1/2T Scratch",
    "1/32T > 1/8 Scratch Pitched -6st Distorted",
    "1 Bar > 2 Bars Tape Start Crushed Limited",
    "1/8 > 1/8D Scratch Degraded",
    "1/32T > 1/16 Scratch Crushed Degraded",
    "1/32 Loop Scratch Lo-Pass Hi-Pass",
    "1/64 > 1/16T Scratch Crushed Lo-Pass",
    "1/8 > 1/2 Tape Start Crushed Hi-Pass",
    "1/8 > 1/4T Tape Start Hi-Pass",
    "1/16T > 1/4T Scratch Distorted Hi-Pass",
    "1/64D > 1/16D Tape Start Pitched +10st Degraded",
    "1/4 > 1/2T Tape Start Crushed Lo-Pass",
    "1/64 > 1/2 Scratch Crushed Lo-Pass",
    "1/64T > 1/4T Tape Start Lo-Pass",
    "1/2D > 2 Bars Scratch Distorted Degraded",
    "1/4T > 1/2T Tape Start Distorted Hi-Pass",
    "1/16T > 1/2T Tape Start Pitched -7st Crushed",
    "2 Bars Loop Scratch Crushed Degraded",
    "1/2T > 1/2 Tape Start Distorted Crushed",
    "1 Bar Loop Tape Start Crushed",
    "1/16T > 2 Bars Scratch Pitched -10st Degraded",
    "1/16D > 1/2D Tape Start Distorted Crushed",
    "1/2 > 2 Bars Scratch Lo-Pass",
    "1/4 > 1/2D Tape Stop",
    "1/2D Loop Tape Stop Distorted Hi-Pass",
    "1/2T > 1/2 Scratch Pitched -10st Lo-Pass",
    "1/8D > 1 Bar Tape Stop Pitched +12st Distorted",
    "1/64 > 1 Bar Tape Start Limited",
    "1/8 > 1/4T Tape Start Distorted Lo-Pass",
    "1/64D > 1/32 Tape Stop Crushed Degraded",
    "2 Bars Loop Tape Start Distorted Crushed",
    "1/32T > 1/2D Scratch",
    "1/64 > 1/4D Tape Stop Hi-Pass",
    "1/32T > 1/2 Tape Start Distorted Lo-Pass",
    "1/32 > 1 Bar Tape Stop Distorted Compressed",
    "1/2 Loop Tape Stop Pitched -6st Distorted",
    "1/8 > 1/4T Scratch Pitched +2st Hi-Pass",
    "1/32 > 1/4 Scratch Crushed Degraded",
    "1/64D > 1/8D Scratch Degraded",
    "1/2T > 1 Bar Scratch Pitched -12st Lo-Pass",
    "1/2T > 1/2D Scratch Distorted Degraded",
    "1/4D Loop Tape Stop Pitched -2st",
    "1/8T > 1/8 Tape Stop Lo-Pass Hi-Pass",
    "1/4 Loop Scratch",
    "1/2 > 1 Bar Tape Stop Pitched -8st Crushed",
    "1/64D > 1/4T Tape Start Hi-Pass Compressed",
    "1/2D Loop Tape Start Degraded Lo-Pass",
    "1/32T > 1/16 Tape Stop",
    "1/2 > 1 Bar Scratch Lo-Pass Limited",
    "1/4 > 1/2 Tape Start Pitched +1st Distorted",
    "1/8T > 1/4 Scratch Compressed",
    "1 Bar Loop Scratch Crushed",
    "1/4D > 2 Bars Scratch Distorted Degraded",
    "2 Bars Loop Scratch Pitched -12st Hi-Pass",
    "1/32D > 1/2 Tape Start Pitched -7st",
    "1/4T > 1/2T Scratch Lo-Pass Hi-Pass",
    "1/2 Loop Scratch Pitched +1st Lo-Pass",
    "1/32T > 1/8 Tape Stop Lo-Pass Limited",
]

NOTE_WORDS = ["1/64T", "1/64", "1/64D", "1/32T", "1/32", "1/32D", "1/16T", "1/16", "1/16D",
              "1/8T", "1/8", "1/8D", "1/4T", "1/4", "1/4D", "1/2T", "1/2", "1/2D", "1 Bar", "2 Bars"]
MODE_WORDS = ["Scratch", "Tape Stop", "Tape Start"]

# The rack after the pitch shifter, in order: description word, amount attribute,
# the amount that leaves the effect out, and the range an active amount is drawn from
# (all in hundredths of the parameter's unit).
EFFECTS = [
    ("Distorted",  "distortGain",    0,       (1130, 7890)),
    ("Crushed",    "bitcrushBits",   0,       (1051, 7959)),
    ("Degraded",   "degradePercent", 0,       (1076, 6834)),
    ("Lo-Pass",    "loPassFreq",     2000000, (60782, 999247)),
    ("Hi-Pass",    "hiPassFreq",     2000,    (61623, 798277)),
    ("Compressed", "compThresh",     0,       (-3980, -301)),
    ("Limited",    "limitThresh",    0,       (-1984, -135)),
]

# How many presets of the set have each effect active, named or not.
ACTIVE_COUNTS = {"distortGain": 60, "bitcrushBits": 66, "degradePercent": 58, "loPassFreq": 73,
                 "hiPassFreq": 62, "compThresh": 65, "limitThresh": 48}

TRIMS = [prefix + side for prefix in ("pitch", "distort", "bitcrush", "degrade", "loPass", "hiPass",
                                      "comp", "limit")
         for side in ("Input", "Output")]

# Drawn freely, in hundredths; every range's two ends occur somewhere in the set.
FREE_RANGES = dict([("depth", (52, 9926)), ("shape", (14, 9996)), ("offset", (-4867, 4872))]
                   + [(trim, (-300, 300)) for trim in TRIMS])

INTEGER_ATTRIBUTES = ["on", "speedBPM", "refreshBPM", "speedSyncOn", "refreshSyncOn", "mode"]

ATTRIBUTES = ["on", "speedBPM", "refreshBPM", "speedSyncOn", "refreshSyncOn", "speedFree", "refreshFree",
              "mode", "depth", "shape", "offset", "input", "mix", "output", "pitchAmt",
              "pitchInput", "pitchOutput", "distortGain", "distortInput", "distortOutput",
              "bitcrushBits", "bitcrushInput", "bitcrushOutput", "degradePercent", "degradeInput",
              "degradeOutput", "loPassFreq", "loPassInput", "loPassOutput", "hiPassFreq", "hiPassInput",
              "hiPassOutput", "compThresh", "compInput", "compOutput", "limitThresh", "limitInput",
              "limitOutput"]

SHARED = {"on": 1, "speedSyncOn": 1, "refreshSyncOn": 1, "speedFree": 50000, "refreshFree": 200000,
          "input": 0, "mix": 10000, "output": 0}

# Presets whose values were settled by hand, by 1-based position. Values in hundredths
# (integers as they stand); "active" lists every active effect, named or not.
HAND_MADE = {
    1: {"depth": 943, "shape": 6590, "offset": -583, "pitchInput": -216, "pitchOutput": -190,
        "distortInput": -22, "distortOutput": 225, "bitcrushInput": -255, "bitcrushOutput": 185,
        "degradeInput": 214, "degradeOutput": -241, "loPassInput": 91, "loPassOutput": 24,
        "hiPassInput": -291, "hiPassOutput": -244, "compInput": 152, "compOutput": -158,
        "limitInput": -56, "limitOutput": -11,
        "active": {"bitcrushBits": 5574, "loPassFreq": 741730, "compThresh": -3253}},
    2: {"depth": 1646, "shape": 22, "offset": -438, "active": {}},
    3: {"depth": 9416, "shape": 5697, "offset": 789,
        "active": {"hiPassFreq": 587172, "compThresh": -2456}},
    250: {"depth": 2138, "shape": 3566, "offset": -3264,
          "active": {"loPassFreq": 824249, "limitThresh": -1585}},
}

DECLARATION = "<?xml version='1.0' encoding='UTF-8'?>"
SHORTEST, LONGEST = 705, 731
NEGATIVE_ZERO = "negative zero"


def pick(*key):
    """A number in 0 .. 2^64 - 1 that depends only on the key."""
    digest = hashlib.sha256(":".join(str(k) for k in key).encode("ascii")).digest()
    return int.from_bytes(digest[:8], "big")


def in_hash_order(items, *key):
    return sorted(items, key=lambda item: (pick(*key, item), item))


def decimal_text(hundredths):
    """One or two digits after the point, no trailing zero after the first."""
    if hundredths == NEGATIVE_ZERO:
        return "-0.0"
    sign = "-" if hundredths < 0 else ""
    whole, frac = divmod(abs(hundredths), 100)
    text = "%s%d.%02d" % (sign, whole, frac)
    return text[:-1] if text.endswith("0") else text


class Preset:
    def __init__(self, position, description):
        self.position = position
        self.description = description
        note = "|".join(re.escape(w) for w in sorted(NOTE_WORDS, key=len, reverse=True))
        pattern = (r"(%s)(?: > (%s)| Loop) (%s)(?: Pitched ([+-]\d+)st)?((?: (?:%s))*)$"
                   % (note, note, "|".join(MODE_WORDS), "|".join(re.escape(e[0]) for e in EFFECTS)))
        match = re.fullmatch(pattern, description)
        if match is None:
            raise ValueError("unreadable description: " + description)
        self.speed = NOTE_WORDS.index(match.group(1))
        self.refresh = NOTE_WORDS.index(match.group(2)) if match.group(2) else self.speed
        self.mode = MODE_WORDS.index(match.group(3))
        self.pitch = int(match.group(4) or 0)
        words = [e[0] for e in EFFECTS]
        self.named = [words.index(w) for w in match.group(5).split()]
        if (match.group(2) and self.speed >= self.refresh) or self.named != sorted(set(self.named)) \
                or self.pieces() > 2 or abs(self.pitch) > 12:
            raise ValueError("description breaks the naming rule: " + description)
        self.active = set(self.named)
        self.values = {}
        self.fixed = set()   # attributes the length fitting must leave alone

    def pieces(self):
        return (1 if self.pitch != 0 else 0) + len(self.named)

    def can_take(self, effect):
        """An unnamed effect must follow two named pieces in rack order."""
        return self.pieces() == 2 and effect not in self.active and (not self.named or effect > self.named[-1])

    def file_name(self):
        return "%03d_%s.rvpr" % (self.position, re.sub(r"[^A-Za-z0-9-]", "_", self.description))

    def list_name(self):
        return "%03d \u2014 %s" % (self.position, self.description)

    def text(self):
        parts = []
        for attribute in ATTRIBUTES:
            value = self.values[attribute]
            written = value if attribute in INTEGER_ATTRIBUTES else decimal_text(value)
            parts.append(' %s="%s"' % (attribute, written))
        return DECLARATION + "\n<PARAMETERS" + "".join(parts) + " />"

    def size(self):
        return len(self.text().encode("utf-8"))


def choose_unnamed_effects(presets):
    """Adds unnamed active effects until every effect's count across the set is reached."""
    open_presets = [p for p in presets if p.position not in HAND_MADE]
    for p in presets:
        if p.position in HAND_MADE:
            p.active = {[e[1] for e in EFFECTS].index(a) for a in HAND_MADE[p.position]["active"]}
    for effect, (_, amount, _, _) in enumerate(EFFECTS):
        missing = ACTIVE_COUNTS[amount] - sum(1 for p in presets if effect in p.active)
        takers = in_hash_order([p.position for p in open_presets if p.can_take(effect)], "unnamed", amount)
        if missing < 0 or missing > len(takers):
            raise ValueError("cannot reach the count of " + amount)
        for position in takers[:missing]:
            presets[position - 1].active.add(effect)


def draw_values(presets):
    for p in presets:
        v = p.values
        v.update(SHARED)
        v["speedBPM"], v["refreshBPM"], v["mode"] = p.speed, p.refresh, p.mode
        v["pitchAmt"] = p.pitch * 100
        for effect, (_, amount, off, (low, high)) in enumerate(EFFECTS):
            v[amount] = low + pick(p.position, amount) % (high - low + 1) if effect in p.active else off
        for attribute, (low, high) in FREE_RANGES.items():
            v[attribute] = low + pick(p.position, attribute) % (high - low + 1)
        hand = HAND_MADE.get(p.position, {})
        for attribute, value in list(hand.items()) + list(hand.get("active", {}).items()):
            if attribute != "active":
                v[attribute] = value
                p.fixed.add(attribute)
        if p.position == 1:
            p.fixed.update(ATTRIBUTES)


def place_range_ends(presets):
    """Puts both ends of every drawn range into the set, each in a preset of its own."""
    open_presets = [p for p in presets if p.position not in HAND_MADE]
    ranges = list(FREE_RANGES.items()) + [(e[1], e[3]) for e in EFFECTS]
    for attribute, (low, high) in ranges:
        effect = [e[1] for e in EFFECTS].index(attribute) if attribute not in FREE_RANGES else None
        holders = [p.position for p in open_presets if effect is None or effect in p.active]
        first, second = in_hash_order(holders, "ends", attribute)[:2]
        for position, value in ((first, low), (second, high)):
            presets[position - 1].values[attribute] = value
            presets[position - 1].fixed.add(attribute)
    # One trim written as "-0.0", as a negative amount rounded to nothing.
    trim = in_hash_order(TRIMS, "negative zero")[0]
    holder = in_hash_order([p.position for p in open_presets if trim not in p.fixed], "negative zero", trim)[0]
    presets[holder - 1].values[trim] = NEGATIVE_ZERO
    presets[holder - 1].fixed.add(trim)


def shorter(hundredths):
    """The trim one character shorter, or None: drop the sign, then the second decimal."""
    if hundredths < 0:
        return -hundredths
    if hundredths % 10 != 0:
        return hundredths - hundredths % 10
    return None


def longer(hundredths):
    """The trim one character longer, or None: add a second decimal, then a sign."""
    if hundredths % 10 == 0:
        # A hundredth toward zero keeps the trim inside its range.
        return 1 if hundredths == 0 else hundredths - (1 if hundredths > 0 else -1)
    if hundredths > 0:
        return -hundredths
    return None


def fit_size(preset, low, high):
    """Rewrites free trims one character at a time until the file's size lies in low .. high."""
    for trim in TRIMS:
        if trim in preset.fixed:
            continue
        while True:
            size = preset.size()
            if low <= size <= high:
                return True
            step = shorter if size > high else longer
            changed = step(preset.values[trim])
            if changed is None:
                break
            preset.values[trim] = changed
    return low <= preset.size() <= high


def fit_sizes(presets):
    """Sizes stay within the set's bounds; one preset takes each bound exactly."""
    open_presets = [p.position for p in presets if p.position not in HAND_MADE]
    taken = set()
    for bound in (SHORTEST, LONGEST):
        for position in in_hash_order(open_presets, "size", bound):
            if position in taken:
                continue
            preset = presets[position - 1]
            saved = dict(preset.values)
            if fit_size(preset, bound, bound):
                preset.fixed.update(TRIMS)
                taken.add(position)
                break
            preset.values = saved
        else:
            raise ValueError("no preset can be %d bytes long" % bound)
    for p in presets:
        if not fit_size(p, SHORTEST, LONGEST):
            raise ValueError("preset %d cannot fit the size bounds" % p.position)


def list_text(presets):
    objects = []
    for p in presets:
        objects.append('  {\n    "index": %d,\n    "name": "%s",\n    "filename": "%s"\n  }'
                       % (p.position - 1, p.list_name(), p.file_name()))
    return "[\n" + ",\n".join(objects) + "\n]"


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "embedded"
    presets = [Preset(i + 1, d) for i, d in enumerate(DESCRIPTIONS)]
    if len(presets) != 250:
        raise ValueError("the set holds 250 presets")
    choose_unnamed_effects(presets)
    draw_values(presets)
    place_range_ends(presets)
    fit_sizes(presets)

    folder.mkdir(parents=True, exist_ok=True)
    for stale in folder.glob("*.rvpr"):
        stale.unlink()
    for p in presets:
        (folder / p.file_name()).write_bytes(p.text().encode("utf-8"))
    (folder / "presets.json").write_bytes(list_text(presets).encode("utf-8"))


if __name__ == "__main__":
    main()
