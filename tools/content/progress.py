"""progress.json: the progress panel over the title, where the player takes the record along as a
code or a file and brings one back.

The instance names are the code's (scenes/progress_panel.cpp). Frame 1 shows nothing (a code pasted
or a file dropped on the title still reaches the panel there); frames 2 to 5 are its pages, each
over the whole stage with a shield under it so that nothing of the title can be tapped through:
the export page (the code, copy, save as a file), the import page (paste, choose a file), the
confirmation (what the code holds against the record) and a message. The texts that change are
text fields the code fills; the rest is drawn here."""
from palette import ALARM, INK, PAPER, SCRIM, SUBTLE_TEXT as SUBTLE, UI, UI_TEXT, WHITE
from shapes import button, caption, ellipse, line, place, poly, rect, text, textfield

CLEAR = "#00000000"       # the shield: a button with no face
PHONE = "#cfd8e6"         # the icon's two phones
PALE = "#e8e4d8"          # the settings' options

CLOSED, EXPORT, IMPORT, CONFIRM, MESSAGE = 1, 2, 3, 4, 5
ROW_Y, ROW_H = 424, 64   # the buttons along the foot of the panel
SLOTS = [(130, 220), (370, 220), (610, 220)]


def transfer_icon():
    """Two phones, an arrow from the one on the left to the one on the right: 40x40."""
    phones = []
    for x in (0, 25):
        phones += [rect(x, 4, 15, 32, UI_TEXT), rect(x + 2, 8, 11, 22, PHONE), ellipse(x + 6, 31, 3, 3, PHONE)]
    return phones + [line(10, 19, 18, 0, ALARM, 3), poly(0, 0, [24, 13, 32, 19, 24, 25], ALARM)]


def page(frame, title):
    """What every page has: the scrim, the paper, the icon and the title."""
    return [rect(0, 0, 960, 540, SCRIM, first=frame, last=frame),
            rect(100, 30, 760, 480, PAPER, UI_TEXT, 3, first=frame, last=frame),
            text(190, 44, 640, 50, title, 32, UI_TEXT, "left", True, first=frame, last=frame)]


def slot_button(name, depth, slot, frame, label, fill=UI, color=None):
    x, w = SLOTS[slot]
    return button(name, depth, x, ROW_Y, w, ROW_H, fill, frame, frame, text=label, size=24, color=color)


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
        text(150, 104, 320, 36, "In the code", 24, UI_TEXT, "left", True, first=CONFIRM, last=CONFIRM),
        text(510, 104, 320, 36, "Yours now", 24, UI_TEXT, "left", True, first=CONFIRM, last=CONFIRM),
        line(490, 110, 0, 180, SUBTLE, 1, first=CONFIRM, last=CONFIRM),
        text(130, 318, 700, 40, "This cannot be undone: export yours first to keep it.", 20, ALARM,
             first=CONFIRM, last=CONFIRM),
    ]
    ch = [button("progressshield", 1, 0, 0, 960, 540, CLEAR, EXPORT, MESSAGE),
          place("IconTransfer", 2, EXPORT, MESSAGE, 136, 50, hit=False),
          textfield("progresscode", 10, 140, 132, 680, 176, 32, INK, EXPORT, EXPORT),
          textfield("progressstatus", 11, 130, 320, 700, 90, 20, SUBTLE, EXPORT, IMPORT, bold=False),
          textfield("codesummary", 12, 150, 144, 320, 150, 24, UI_TEXT, CONFIRM, CONFIRM, align="left", bold=False),
          textfield("recordsummary", 14, 510, 144, 320, 150, 24, UI_TEXT, CONFIRM, CONFIRM, align="left",
                    bold=False),
          textfield("progressmessage", 13, 130, 110, 700, 290, 24, UI_TEXT, MESSAGE, MESSAGE, bold=False),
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
    return {"class": "ProgressPanel", "frames": MESSAGE,
            "labels": {"closed": CLOSED, "export": EXPORT, "import": IMPORT, "confirm": CONFIRM, "message": MESSAGE},
            "comment": "frame 1: nothing shown; 2 the export page, 3 import, 4 the confirmation, 5 a message",
            "art": art, "children": ch}


def row():
    """The settings' row under their own two: export and import, which open the panel's pages."""
    y = 284
    return {"class": "ProgressRow", "frames": 1,
            "art": [text(190, y, 300, 34, "Your progress", 24, UI_TEXT, "left", True),
                    text(190, y + 32, 300, 28, "to another phone or browser", 18, SUBTLE, "left")],
            "children": [place("IconTransfer", 1, x=136, y=y + 8, hit=False),
                         button("exportprogress", 2, 500, y, 161, 60, PALE, text="Export", size=22),
                         button("importprogress", 3, 677, y, 161, 60, PALE, text="Import", size=22)]}


def build(tables, sources):
    return {
        "clips": {"ProgressPanel": panel(), "ProgressRow": row(),
                  "IconTransfer": {"frames": 1, "art": transfer_icon()}},
        "extend": {
            # Depths 140-149 of the root are the progress panel's: over the title and its settings.
            "RootTimeline": {"children+": [place("ProgressPanel", 140, 19, 19, name="progresspanel")]},
            "SettingsMain": {"children+": [place("ProgressRow", 70, 2, 2, name="progressrow")]},
        },
    }
