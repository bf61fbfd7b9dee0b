"""progress.json: the progress panel over the title, where the player takes the record along as a
code or a file and brings one back, and its row in the settings.

The instance names are the code's (scenes/progress_panel.cpp). Frame 1 of the panel shows nothing
(a code pasted or a file dropped on the title still reaches the panel there); frames 2 to 5 are
its pages, each over the whole stage with a shield under it so that nothing of the title can be
tapped through: the export page (the code, copy, save as a file), the import page (paste, choose
a file), the confirmation (what the code holds against the record) and a message.

Every word is drawn here, so that the catalogue translates it: what the code says after an action
(copied, saved, refused, ...) is a frame of a note or a message clip, chosen by its label; the code
only writes what no translator could (the code itself, a file's path, counts)."""
from palette import ALARM, INK, PAPER, SCRIM, SUBTLE_TEXT as SUBTLE, UI, UI_TEXT, WHITE
from shapes import button, caption, ellipse, line, place, poly, rect, text, textfield

CLEAR = "#00000000"       # the shield: a button with no face
PHONE = "#cfd8e6"         # the icon's two phones
PALE = "#e8e4d8"          # the settings' options

CLOSED, EXPORT, IMPORT, CONFIRM, MESSAGE = 1, 2, 3, 4, 5
ROW_Y, ROW_H = 424, 64   # the buttons along the foot of the panel
SLOTS = [(130, 220), (370, 220), (610, 220)]

# What the export and import pages say after an action, one frame each (the code's labels).
NOTES = [
    ("blank", ""),
    ("keep", "Keep it in a note or a message to yourself, then import it on the other phone."),
    ("long", "A long code: copy it or save it as a file rather than typing it."),
    ("copied", "Copied. Paste it into a note or a message to yourself."),
    ("nocopy", "This device would not copy it: write the code down, or save it as a file."),
    ("saved", "Saved as:"),
    ("odd", "Your record holds a value the game never writes, so it cannot go into a code:"),
    ("nosave", "The file could not be saved: copy the code instead."),
    ("leftout", "Some names the game does not know take too much room and were left out."),
    ("nopaste", "Nothing can be pasted here: choose the file you saved instead."),
    ("nopicker", "Drop the progress file onto this window, or paste its code."),
]
NOTE_DETAIL = ("saved", "odd")  # frames with a line of the player's own under the words

# Why a code is refused, or that it was taken; one frame each (the code's labels).
MESSAGES = [
    ("nothing", "There is nothing to import: paste a progress code or choose a progress file."),
    ("toolong", "This is too long to be a progress code."),
    ("foreign", "This is not a Marrowgate progress code: a code starts with MG1."),
    ("newer", "This code comes from a newer version of Marrowgate. Update the game, then import it again."),
    ("character", "The code has a character that no code uses:"),
    ("impossible", "This code holds something no record can:"),
    ("incomplete", "The code is incomplete: copy all of it, up to its last group of letters."),
    ("damaged", "The code is damaged: a character is wrong, missing or extra. Check it against the one you saved."),
    ("unreadable", "This code does not hold a record that this version of Marrowgate can read."),
    ("imported", "Your progress is replaced by the one in the code."),
]
MESSAGE_DETAIL = ("character", "impossible")

# The confirmation's rows: the code's field suffix and the words.
COUNTS = [("fails", "Fails found"), ("medals", "Medals"), ("paintings", "Paintings"), ("total", "Fails in all")]


def transfer_icon():
    """Two phones, an arrow from the one on the left to the one on the right: 40x40."""
    phones = []
    for x in (0, 25):
        phones += [rect(x, 4, 15, 32, UI_TEXT), rect(x + 2, 8, 11, 22, PHONE), ellipse(x + 6, 31, 3, 3, PHONE)]
    return phones + [line(10, 19, 18, 0, ALARM, 3), poly(0, 0, [24, 13, 32, 19, 24, 25], ALARM)]


def frames_of(entries, detail, size, width, height, color):
    """A clip of one frame per entry, labelled by its name: its words, and a field for the
    player's own line on the frames that have one."""
    art, labels = [], {}
    for i, (label, words) in enumerate(entries, start=1):
        labels[label] = i
        if words:
            art.append(text(0, 0, width, height, words, size, color, first=i, last=i))
    first = labels[detail[0]]
    last = labels[detail[-1]]
    assert last - first == len(detail) - 1, "the frames with a detail line stand together"
    return {"frames": len(entries), "labels": labels, "art": art}, first, last


def note():
    # Room for two lines: the longer languages take them.
    clip, first, last = frames_of(NOTES, NOTE_DETAIL, 19, 700, 58, SUBTLE)
    clip["class"] = "ProgressNote"
    clip["children"] = [textfield("notedetail", 1, 0, 58, 700, 40, 20, UI_TEXT, first, last, bold=False)]
    return clip


def message():
    clip, first, last = frames_of(MESSAGES, MESSAGE_DETAIL, 26, 700, 150, UI_TEXT)
    clip["class"] = "ProgressMessage"
    refused = len(MESSAGES) - 1  # every frame but the last says nothing changed
    clip["art"].append(text(0, 230, 700, 40, "Your progress is unchanged.", 22, SUBTLE, first=1, last=refused))
    clip["children"] = [textfield("messagedetail", 1, 0, 150, 700, 70, 30, INK, first, last)]
    return clip


def page(frame, title):
    """What every page has: the scrim, the paper and the title."""
    return [rect(0, 0, 960, 540, SCRIM, first=frame, last=frame),
            rect(100, 30, 760, 480, PAPER, UI_TEXT, 3, first=frame, last=frame),
            text(190, 44, 640, 50, title, 32, UI_TEXT, "left", True, first=frame, last=frame)]


def slot_button(name, depth, slot, frame, label, fill=UI, color=None):
    x, w = SLOTS[slot]
    return button(name, depth, x, ROW_Y, w, ROW_H, fill, frame, frame, text=label, size=24, color=color)


def confirmation():
    """The table of what the code holds against the record: words down the left, a column each."""
    c = CONFIRM
    art = [text(430, 100, 200, 36, "In the code", 22, UI_TEXT, bold=True, first=c, last=c),
           text(630, 100, 200, 36, "Yours now", 22, UI_TEXT, bold=True, first=c, last=c),
           line(630, 104, 0, 184, SUBTLE, 1, first=c, last=c),
           text(130, 302, 700, 56, "This cannot be undone: export yours first to keep it.", 20, ALARM,
                first=c, last=c)]
    fields = []
    for i, (key, words) in enumerate(COUNTS):
        y = 144 + i * 38
        art.append(text(150, y, 280, 36, words, 24, UI_TEXT, "left", first=c, last=c))
        fields += [textfield("code" + key, 30 + 2 * i, 430, y, 200, 36, 24, UI_TEXT, c, c),
                   textfield("record" + key, 31 + 2 * i, 630, y, 200, 36, 24, UI_TEXT, c, c, bold=False)]
    return art, fields


def panel():
    art = (page(EXPORT, "Your progress") + page(IMPORT, "Bring progress here") +
           page(CONFIRM, "Replace your progress?") + page(MESSAGE, "Your progress"))
    art += [
        text(130, 96, 700, 30, "Your code: it holds your fails, medals and paintings", 20, SUBTLE,
             first=EXPORT, last=EXPORT),
        rect(130, 128, 700, 184, WHITE, UI_TEXT, 2, first=EXPORT, last=EXPORT),
        text(130, 104, 700, 150, "Paste a code you kept in a note or a message, or choose the file you "
             "saved. You will see what it holds before anything changes.", 24, UI_TEXT,
             first=IMPORT, last=IMPORT),
    ]
    table_art, table_fields = confirmation()
    art += table_art
    ch = [button("progressshield", 1, 0, 0, 960, 540, CLEAR, EXPORT, MESSAGE),
          place("IconTransfer", 2, EXPORT, MESSAGE, 136, 50, hit=False),
          textfield("progresscode", 10, 140, 132, 680, 176, 32, INK, EXPORT, EXPORT),
          place("ProgressNote", 11, EXPORT, IMPORT, 130, 320, name="progressnote"),
          place("ProgressMessage", 13, MESSAGE, MESSAGE, 130, 110, name="progressmessage"),
          slot_button("copycode", 20, 0, EXPORT, "Copy code"),
          slot_button("savecode", 21, 1, EXPORT, "Save as file"),
          slot_button("pastecode", 22, 0, IMPORT, "Paste code"),
          slot_button("choosefile", 23, 1, IMPORT, "Choose file"),
          # One back button on both pages, so a finger on it stays on it from one page to the next.
          button("progressback", 24, SLOTS[2][0], ROW_Y, SLOTS[2][1], ROW_H, PAPER, EXPORT, IMPORT),
          caption("CapBack", 28, SLOTS[2][0] + SLOTS[2][1] // 2, ROW_Y + ROW_H // 2, EXPORT, IMPORT, 0.85),
          slot_button("replaceprogress", 25, 0, CONFIRM, "Replace", ALARM, WHITE),
          slot_button("keepprogress", 26, 2, CONFIRM, "Keep mine"),
          button("progressok", 27, 380, ROW_Y, 200, ROW_H, UI, MESSAGE, MESSAGE, text="OK", size=24)]
    ch += table_fields
    return {"class": "ProgressPanel", "frames": MESSAGE,
            "labels": {"closed": CLOSED, "export": EXPORT, "import": IMPORT, "confirm": CONFIRM, "message": MESSAGE},
            "comment": "frame 1: nothing shown; 2 the export page, 3 import, 4 the confirmation, 5 a message",
            "art": art, "children": ch}


def row():
    """The settings' row under their own two: export and import, which open the panel's pages."""
    y = 284
    return {"class": "ProgressRow", "frames": 1,
            "art": [text(190, y, 300, 34, "Your progress", 24, UI_TEXT, "left", True),
                    text(190, y + 32, 300, 48, "to another phone or browser", 18, SUBTLE, "left")],
            "children": [place("IconTransfer", 1, x=136, y=y + 8, hit=False),
                         button("exportprogress", 2, 500, y, 161, 60, PALE, text="Export", size=22),
                         button("importprogress", 3, 677, y, 161, 60, PALE, text="Import", size=22)]}


def build(tables, sources):
    return {
        "clips": {"ProgressPanel": panel(), "ProgressRow": row(), "ProgressNote": note(),
                  "ProgressMessage": message(), "IconTransfer": {"frames": 1, "art": transfer_icon()}},
        "extend": {
            # Depths 140-149 of the root are the progress panel's: over the title and its settings.
            "RootTimeline": {"children+": [place("ProgressPanel", 140, 19, 19, name="progresspanel")]},
            "SettingsMain": {"children+": [place("ProgressRow", 70, 2, 2, name="progressrow")]},
        },
    }
