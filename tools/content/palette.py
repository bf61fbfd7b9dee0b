"""The game's palette (the art bible's), by role. Generated layouts use these names only; a new
colour needs a reason and a name here."""

INK = "#1b1b1f"          # strokes of figures, outlines, dark text
WHITE = "#ffffff"        # heads, glints, text on dark
NIGHT = "#28304a"        # night sky, dark panels
NIGHT_LIGHT = "#3b4466"  # the top of the night sky, lighter panels
STONE = "#d8c9a6"        # museum stone, paper panels
STONE_SHADOW = "#a8987a"
GUARD = "#2f5fb3"
ALARM = "#d8343c"        # the fail header, a timer's last third, alarms
DIAMOND = "#7fd6ff"
GADGET = "#f4cf45"
GRASS = "#5c9a48"
WOOD = "#7a5230"
UI = "#f6d04d"           # button faces
UI_TEXT = "#1f2233"      # text on buttons and on light panels
UI_DARK = "#1f2233"      # screen backgrounds behind the interface

SHADE = "#000000b0"      # the subtitle band over a picture
DIM = "#00000080"        # the timer's track

# The interface's own neutrals.
PAPER = "#f4f1e8"        # light panels: counters, pop-ups, the credits' totals
PAPER_TRANSLUCENT = "#f4f1e8f0"
DAYLIGHT = "#c9d6e3"     # the fail screen's picture frame
MUTED = "#a9acb8"        # secondary text on dark
SLATE = "#5c5f6b"        # a medal not yet earned
LIGHT_BUTTON = "#dfe9f5" # small secondary buttons: menu, languages
GOLD_DARK = "#8a6d00"    # the outline of a gold medal

# The comforts' screens (settings, the story map).
SCRIM = "#1f2233e6"      # over the title while the settings are open
SUBTLE_TEXT = "#4a4f66"  # a line that explains the one above it, on paper
RULE = "#d6cfbd"         # a thin divider on paper
UNFOUND = "#4a4f66"      # the story map's cards for what the player has not found yet
UNFOUND_LINE = "#9ca1bb" # the silhouette drawn on them
UNFOUND_MARK = "#c9cde0" # their question mark
TITLE_PAPER = "#f3ead2"  # the title's background, under the story map
PATH = "#5b4636"         # the story map's paths between choices
STEEL = "#8c8fa3"        # the settings' gear
BADGE = "#1f2233cc"      # behind the fast-forward sign
