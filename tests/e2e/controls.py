"""Where the end-to-end scripts find things on screen: each window's designed
place and client size and each control's designed box, in the window's own
coordinates, written once as the windows lay them out, with the points the
scripts click, hover and read.

A script takes a window's left and top from the window system and adds one
of these points: `window.point(left, top, CALCULER.centre())`.
"""
from collections import namedtuple


class Rect(namedtuple("Rect", "x y width height")):
    """A box in window coordinates: left, top, width, height."""

    def centre(self):
        return (self.x + self.width // 2, self.y + self.height // 2)

    def at(self, dx, dy):
        """The point dx, dy from the box's top-left corner."""
        return (self.x + dx, self.y + dy)

    @property
    def right(self):
        """The last column inside the box."""
        return self.x + self.width - 1


def on_screen(left, top, point):
    """A point in window coordinates as a screen position."""
    return (left + point[0], top + point[1])


# The captioned edit boxes take their caption's 100 pixels on the left: a
# click 130 pixels in lands in the edit box.
def edit_point(field):
    return field.at(130, 10)


# The main window.
MAIN_TITLE = "Calcul du pourcentage de perte de poids chez les enfants"
MAIN_WINDOW = Rect(513, 245, 537, 409)  # designed place on a 1280 x 1024 screen, client size
MAIN_PLAIN_SPOT = (300, 405)  # below the picture: bare window colour once drawn
MAIN_OFF_CONTROLS = (280, 390)  # a spot over no control, where the pointer rests

LABEL1 = Rect(24, 32, 83, 13)  # "Poids de base :"
EDIT_BASE = Rect(136, 32, 121, 21)  # editpb, the base weight
EDIT_MEASURED = Rect(136, 64, 121, 21)  # editpa, the measured weight
CALCULER = Rect(344, 24, 91, 81)  # a cross: its middle is inside
EFFACER = Rect(432, 24, 89, 81)
IMPRESSION = Rect(400, 296, 99, 73)  # an arrow pointing right
IMPRESSION_SHAFT = IMPRESSION.at(60, 36)  # a click point on the arrow's shaft
IMPRESSION_HEAD = IMPRESSION.at(75, 36)  # a point on the arrow's head
QUITTER = Rect(20, 304, 75, 65)
GAUGE = Rect(16, 192, 481, 33)
CARE_CAPTION_2 = Rect(288, 200, 119, 13)  # "Attention particulière", blinking

# The letter window.
LETTER_TITLE = "^Impression$"
LETTER_PLACE = (439, 255)  # designed place on a 1280 x 1024 screen
LETTER_CLIENT = (610, 277)
LETTER_PLAIN_SPOT = (300, 270)  # below the frames: bare pink once drawn

# The seven prescriber fields, top to bottom: Prénom, Nom, Adresse, CP,
# Ville, ADELI, N° de téléphone.
PRESCRIBER_FIELDS = [
    Rect(16, 40, 250, 21),
    Rect(16, 72, 250, 21),
    Rect(16, 104, 250, 21),
    Rect(16, 136, 153, 21),
    Rect(16, 168, 250, 21),
    Rect(16, 200, 177, 21),
    Rect(16, 232, 201, 21),
]
CHILD_FIRST_NAME = Rect(320, 40, 250, 21)
CHILD_LAST_NAME = Rect(320, 72, 250, 21)
ENREGISTRER = Rect(224, 192, 73, 65)
IMPRIMER = Rect(344, 152, 121, 65)
FERMER = Rect(496, 152, 73, 65)
