#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Breaks the program on purpose, one plausible fault at a time, and runs the
# tests against each fault: a fault that no test notices is a test missing.
# Works in a scratch copy of the tree; the faults are the table below.
# Usage: scripts/mutate.sh [PATTERN]   (only the faults whose line matches)
# Prints one line a fault: killed (and by which test), SURVIVED, or not
# judged (the tests that could judge it were skipped, or could not set up
# their desktop). Runs every judge on the unchanged program first: one that
# cannot judge it (skipped, its desktop not set up, out of time) says so,
# and each fault only it might have killed is then not judged rather than
# survived; one that fails stops the script (status 99: no fault can be
# judged against it). Exits 0 where every fault is killed, 1 where one
# survived, 77 where none survived but some were not judged, or where
# PATTERN matches no fault.
set -euo pipefail
cd "$(dirname "$0")/.."
# Installing may need sudo, which the run's own user namespace (a login
# user's) no longer reaches: before the run.
. scripts/deps.sh
need_packages $BUILD_PACKAGES $TEST_PACKAGES
. tests/helpers.sh
pattern=${1:-}

# Area <TAB> file <TAB> text as it stands <TAB> the fault <TAB> what the fault is.
# Each text must stand exactly once in its file; ¶ in a field is a line break.
FAULTS=$(cat <<'TABLE'
window	src/canvas.cpp	glutInitWindowSize(800, 640);	glutInitWindowSize(800, 641);	window one row taller
window	src/canvas.cpp	glutInitWindowPosition(10, 10);	glutInitWindowPosition(10, 0);	window at another place
window	src/canvas.cpp	printf("h: %i, w: %i", height, width);	printf("h: %i, w: %i", width, height);	size line in the wrong order
window	src/canvas.cpp	printf("h: %i, w: %i", height, width);	printf("h: %i, w: %i\n", height, width);	size line ends the line
window	src/canvas.cpp	glViewport(PANELWIDTH, 0, width - PANELWIDTH, height);	glViewport(PANELWIDTH - 1, 0, width - PANELWIDTH, height);	canvas viewport a column left
window	src/canvas.cpp	initTransformation(0, 1, 0, 1);	initTransformation(0, 1, 1, 0);	canvas upside down
window	src/canvas.cpp	glViewport(0, 0, PANELWIDTH, height);	glViewport(0, 0, PANELWIDTH + 1, height);	panel viewport a column wide
window	src/canvas.cpp	static bool haveCanvas() { return width > PANELWIDTH && height > 0; }	static bool haveCanvas() { return width >= PANELWIDTH && height > 0; }	canvas of width 0 mapped
window	src/canvas.cpp	    if (height <= 0) return;  // nothing to see, and no valid projection	    if (height < 0) return;	panel projection at height 0
window	src/canvas.cpp	    if (sizeTakenEarly && sizeLearntAtSwap()) {	    if (false) {	no swap at a resize after a binding
window	src/menu.cpp	    holdInputForMenu(gMenuShown);¶    contextRebound();	    holdInputForMenu(gMenuShown);	a menu's binding unnoticed
window	src/canvas.cpp	    setvbuf(stdout, nullptr, _IONBF, 0);	    (void)0;	output held in a buffer
menu	src/canvas.cpp	    if (menuShown()) {	    if (false) {	keys reach the drawing with the menu open
menu	src/canvas.cpp	    if (key == 27 && stillBackingOut()) return;	    (void)stillBackingOut;	a second Escape quits
menu	src/x11.cpp	    XPutBackEvent(gDisplay, &press);	    (void)press;	Escape leaves the menu open
menu	src/x11.cpp	static void grabPointer() {	static void grabPointer() {¶    return;	a click elsewhere leaves the menu open
gestures	src/canvas.cpp	item->lastIdx >= LASTIDXMAX) item = continuedLine(*item);	item->lastIdx >= LASTIDXMAX) item = false ? continuedLine(*item) : nullptr;	a full freehand line stops
window	src/x11.cpp	    XSetClassHint(dpy, window, &hint);	    (void)hint;	no window class
window	src/x11.cpp	static_cast<int>(sizeof iconPixels / sizeof iconPixels[0]));	static_cast<int>(sizeof iconPixels / sizeof iconPixels[0]) - 1);	icon property cut short
window	src/x11.cpp	            nameWindow(dpy, window);¶            gNamedWindow = window;	            (void)0;	window named only after its first map
window	src/x11.cpp	    mapAgain(dpy, window);¶	¶	window left unnamed where the first map passes by
window	src/x11.cpp	            hints->initial_state = static_cast<int>(state);	            (void)state;	window mapped again iconified again
window	src/x11.cpp	    gSoftwareGL = renderer	    gSoftwareGL = false && renderer	software GL not recognised
menu	src/x11.cpp	        swapBeforeFirstMap(dpy, window);	        (void)swapBeforeFirstMap;	menus' first opening drawn at the old size
command line	src/main.cpp	std::strcmp(argv[1], info.option)	std::strcmp(argv[argc - 1], info.option)	options taken from the last argument
command line	src/main.cpp	std::fflush(stdout) != 0 ? 1 : 0	std::fflush(stdout) != 0 ? 0 : 0	unwritten output reported as success
command line	src/main.cpp	{"--version", VERSION}	{"-version", VERSION}	--version not answered
window	src/canvas.cpp	    guardStandardStreams();¶    glutInit	    glutInit	standard streams left closed
window	src/canvas.cpp	    signal(SIGPIPE, SIG_IGN);	    (void)0;	SIGPIPE not ignored
window	src/canvas.cpp	    for (int fd = 0; fd <= 2; fd++) {	    for (int fd = 0; fd < 0; fd++) {	closed descriptors left closed
window	src/canvas.cpp	for (int fd = 0; fd <= 2; fd++) {	for (int fd = 0; fd <= 1; fd++) {	standard error left closed
gestures	src/canvas.cpp	    *cx = static_cast<double>(x - PANELWIDTH) / (width - PANELWIDTH);	    *cx = static_cast<double>(x - PANELWIDTH + 1) / (width - PANELWIDTH);	canvas x a pixel off
gestures	src/canvas.cpp	    *cy = static_cast<double>(height - y) / height;	    *cy = static_cast<double>(height - y - 1) / height;	canvas y a pixel off
gestures	src/canvas.cpp	    if (state == GLUT_DOWN && !insideWindow(x, y)) return;	    (void)insideWindow;	presses outside the window act
gestures	src/canvas.cpp	return x >= 0 && x < width && y >= 0 && y < height; }	return x >= 0 && x < width && y >= 0 && y <= height; }	a press below the window acts
gestures	src/canvas.cpp	    if (x < PANELWIDTH && state == GLUT_DOWN) {	    if (x <= PANELWIDTH && state == GLUT_DOWN) {	column 94 is the panel's
gestures	src/canvas.cpp	if (panelButton) handleMenuMouse(x, height - y);	if (panelButton) handleMenuMouse(x, height - y - 1);	panel presses mapped a row low
gestures	src/canvas.cpp	    bool panelButton = button == GLUT_LEFT_BUTTON || button == GLUT_MIDDLE_BUTTON;	    bool panelButton = button == GLUT_LEFT_BUTTON;	middle button ignored on the panel
gestures	src/canvas.cpp	    bool panelButton = button == GLUT_LEFT_BUTTON || button == GLUT_MIDDLE_BUTTON;	    bool panelButton = button >= 0;	wheel steps act on the panel
gestures	src/canvas.cpp	        handleFinishDraw(cx, cy);  // the release position does not matter	        if (onCanvas) handleFinishDraw(cx, cy);	release with no canvas keeps the drag
gestures	src/canvas.cpp	    if (x < PANELWIDTH && state == GLUT_DOWN) {	    if (x < PANELWIDTH) {	release over the panel keeps the drag
gestures	src/canvas.cpp	GLUT_DOWN && dragging) {	GLUT_DOWN) {	"point" without a drag
gestures	src/canvas.cpp	    if (key == 27 || key == 'q') exit(0);	    if (key == 27 || key == 'q' || key == 'Q') exit(0);	Q quits
gestures	src/canvas.cpp	    if (key == 27 || key == 'q') exit(0);	    if (key == 'q') exit(0);	Escape does not quit
gestures	src/canvas.cpp	        printf("c press\n");	        printf("c\n");	c line changed
gestures	src/canvas.cpp	        if (item && gCurrentObject == 5) appendPoint(item);	        if (item && item->type == 5) appendPoint(item);	c follows the item's kind, not the tool
gestures	src/canvas.cpp	    item->coords[item->lastIdx + 1] = item->coords[item->lastIdx - 1];¶}	    item->coords[item->lastIdx + 1] = item->coords[1];¶}	fixed vertex takes the first y
gestures	src/canvas.cpp	    if (item->lastIdx >= LASTIDXMAX) return;¶    item->lastIdx += 2;	    if (item->lastIdx > LASTIDXMAX) return;¶    item->lastIdx += 2;	c overfills an item
gestures	src/canvas.cpp	    glutPostRedisplay();¶}¶¶// ---------------------------------------------------------------- gestures	}¶¶// ---------------------------------------------------------------- gestures	keys ask for no frame
gestures	src/canvas.cpp	    if (itemCt < MAXITEMS) return false;	    if (itemCt < MAXITEMS - 1) return false;	store full at 999
gestures	src/canvas.cpp	    printf("Can't draw more items; maximum number has been reached.\n");	    printf("Can't draw more items.\n");	full-store message changed
gestures	src/canvas.cpp	    item.filled = gFilled;	    item.filled = false;	fill not copied
gestures	src/canvas.cpp	    item.color = gCurrentColor;	    item.color = 1;	colour not copied
gestures	src/canvas.cpp	    item.lineWidth = gLineWidth;	    item.lineWidth = gLineStripe + 1;	width taken from the pattern
gestures	src/canvas.cpp	    item.stripe = gLineStripe;	    item.stripe = 0;	pattern not copied
gestures	src/canvas.cpp	    item.coords[1] = item.coords[3] = y;	    item.coords[1] = y;	second point keeps a stale y
gestures	src/canvas.cpp	    if (gCurrentObject == 6) {¶        if (item->lastIdx >= LASTIDXMAX) return;	    if (item->type == 6) {¶        if (item->lastIdx >= LASTIDXMAX) return;	motion follows the item's kind, not the tool
gestures	src/canvas.cpp	gCurrentObject == 6 && item->lastIdx >= LASTIDXMAX) item	gCurrentObject == 6 && item->lastIdx > LASTIDXMAX) item	a full Point Line taken as having room
gestures	src/canvas.cpp	        x = std::fabs(item->coords[0] - x);	        x = item->coords[0] - x;	signed x radius
gestures	src/canvas.cpp	        y = std::fabs(item->coords[1] - y);	        y = std::fabs(item->coords[0] - y);	y radius from the centre's x
gestures	src/canvas.cpp	        dragMoved = true;¶        applyMotion(item, x, y);¶    }¶    glutPostRedisplay();	        dragMoved = true;¶        applyMotion(item, x, y);¶    }	motion asks for no frame
gestures	src/canvas.cpp	        dragMoved = true;¶        applyMotion(item, x, y);	        dragMoved = true;¶        item->color = gCurrentColor;¶        applyMotion(item, x, y);	colour chosen in a drag recolours it
gestures	src/canvas.cpp	    return !dragMoved && gCurrentObject != 6 && item.type >= 2 && item.type <= 5;	    return gCurrentObject != 6 && item.type >= 2 && item.type <= 5;	every shape taken back
gestures	src/canvas.cpp	    return !dragMoved && gCurrentObject != 6 && item.type >= 2 && item.type <= 5;	    return !dragMoved && item.type != 6 && item.type >= 2 && item.type <= 5;	release test follows the kind, not the tool
gestures	src/canvas.cpp	    return !dragMoved && gCurrentObject != 6 && item.type >= 2 && item.type <= 5;	    return !dragMoved && gCurrentObject != 6 && item.type >= 1 && item.type <= 5;	a clicked Point taken back
gestures	src/canvas.cpp	    Item* item = draggedItem();¶    if (item && clickedShape(*item)) itemCt--;	    Item* item = itemCt > 0 ? &items[itemCt - 1] : nullptr;¶    if (item && clickedShape(*item)) itemCt--;	release test on the newest item
gestures	src/canvas.cpp	    dragIdx = -1;¶    glutPostRedisplay();	    dragIdx = -1;	release asks for no frame
gestures	src/canvas.cpp	return dragging && dragIdx == itemCt - 1 ? &items[dragIdx] : nullptr; }	return dragging && itemCt > 0 ? &items[itemCt - 1] : nullptr; }	gestures on the newest item
rendering	src/colors.cpp	{192, 128, 0}, 	{192, 128, 1}, 	colour 7 off by one
rendering	src/colors.cpp	        GLubyte blue = static_cast<GLubyte>(rand() % 256);¶        GLubyte green = static_cast<GLubyte>(rand() % 256);¶        GLubyte red = static_cast<GLubyte>(rand() % 256);	        GLubyte red = static_cast<GLubyte>(rand() % 256);¶        GLubyte green = static_cast<GLubyte>(rand() % 256);¶        GLubyte blue = static_cast<GLubyte>(rand() % 256);	random colour drawn red first
rendering	src/colors.cpp	    if (index < 0 || index > 16) return;	    if (index < 0 || index > 16) {¶        glColor3ub(0, 0, 0);¶        return;¶    }	unknown colour paints black
rendering	src/colors.cpp	#include "kopelin.h"	#include "kopelin.h"¶#include <ctime>¶static int seeded = (srand(static_cast<unsigned>(time(nullptr))), 0);	generator seeded from the clock
rendering	src/stripes.cpp	0xFFFF, 0x0036,	0xFFFF, 0x0066,	pattern 1 wrong
rendering	src/stripes.cpp	glLineStipple(1, stripePatterns[index]);	glLineStipple(2, stripePatterns[index]);	pattern stretched
rendering	src/stripes.cpp	    glEnable(GL_LINE_STIPPLE);	    if (index >= 0 && index <= 8) glEnable(GL_LINE_STIPPLE);	unknown pattern leaves stipple off
rendering	src/stripes.cpp	void glDisableStripes() { glDisable(GL_LINE_STIPPLE); }	void glDisableStripes() {}	stipple never disabled
rendering	src/canvas.cpp	    glPointSize(static_cast<float>(item.lineWidth));	    glPointSize(1);	points ignore the width
rendering	src/canvas.cpp	    glLineWidth(static_cast<float>(item.lineWidth));	    glLineWidth(static_cast<float>(item.lineWidth) + 1);	lines a pixel wider
rendering	src/canvas.cpp	        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);¶        glEnable(GL_LINE_SMOOTH);	        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);	smoothing never on
rendering	src/canvas.cpp	        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);¶        glEnable(GL_LINE_SMOOTH);	        glHint(GL_LINE_SMOOTH_HINT, GL_FASTEST);¶        glEnable(GL_LINE_SMOOTH);	fastest smoothing
rendering	src/canvas.cpp	    } else {¶        glDisable(GL_LINE_SMOOTH);¶    }	    }	smoothing never off
rendering	src/canvas.cpp	    for (int j = 0; j < 22; j++) {¶        float angle = static_cast<float>(j * 6.2831853071796 / 22);	    for (int j = 0; j < 21; j++) {¶        float angle = static_cast<float>(j * 6.2831853071796 / 21);	ellipse of 21 vertices
rendering	src/canvas.cpp	        vertex(x0 + rx * std::cos(angle), y0 + ry * std::sin(angle));	        vertex(x0 + rx * std::cos(angle), y0 + ry * std::cos(angle));	ellipse with cos for y
rendering	src/canvas.cpp	    {GL_LINE_STRIP, GL_LINE_STRIP, allPoints},  // 5 Polygon	    {GL_LINE_LOOP, GL_LINE_LOOP, allPoints},  // 5 Polygon	Polygon closed
rendering	src/canvas.cpp	    {GL_LINE_STRIP, GL_LINE_STRIP, allPoints},  // 5 Polygon	    {GL_LINES, GL_LINES, pointPairs},  // 5 Polygon	Polygon pattern restarts at corners
rendering	src/canvas.cpp	    {GL_LINES, GL_LINES, pointPairs},           // 6 Point Line	    {GL_LINE_STRIP, GL_LINE_STRIP, allPoints},  // 6 Point Line	Point Line pattern runs on
rendering	src/canvas.cpp	    {GL_LINE_LOOP, GL_POLYGON, rectangle},      // 4 Square	    {GL_LINE_LOOP, GL_LINE_LOOP, rectangle},      // 4 Square	filled Square outlined
rendering	src/canvas.cpp	    {GL_LINE_LOOP, GL_POLYGON, ellipse},        // 3 Circle	    {GL_POLYGON, GL_LINE_LOOP, ellipse},        // 3 Circle	Circle fill inverted
rendering	src/canvas.cpp	    vertex(x1, y0);¶    vertex(x1, y1);	    vertex(x1, y1);¶    vertex(x1, y0);	Square's corners out of order
rendering	src/canvas.cpp	    for (int i = 0; i < itemCt; i++) drawItem(items[i]);	    for (int i = 1; i < itemCt; i++) drawItem(items[i]);	first item not drawn
rendering	src/canvas.cpp	    for (int i = 0; i < itemCt; i++) drawItem(items[i]);	    for (int i = itemCt - 1; i >= 0; i--) drawItem(items[i]);	items drawn newest first
panel picture	src/draw.cpp	    glColor3f(0.85f, 0.85f, 1.0f);	    glColor3f(0.8f, 0.85f, 1.0f);	background off
panel picture	include/panel.h	constexpr int separatorOf(int row) { return panelRows[row].bottom + 1; }	constexpr int separatorOf(int row) { return panelRows[row].bottom; }	separators a row high
panel picture	src/draw.cpp	auto x = static_cast<float>(COLOURCELLS.firstX + j * COLOURCELLS.pitch);	auto x = static_cast<float>(COLOURCELLS.firstX + j * COLOURCELLS.pitch + 1);	grid columns a pixel right
panel picture	src/draw.cpp	const auto divider = static_cast<float>(HALVES.firstX + HALVES.pitch);	const auto divider = static_cast<float>(HALVES.firstX + HALVES.pitch + 1);	divider a pixel right
panel picture	src/draw.cpp	fromTop(separatorOf(FILLOUTROW)));	fromTop(separatorOf(WIDTHROW)));	divider runs through the widths
panel picture	src/draw.cpp	    segment(93, 1, 93, top);	    segment(92, 1, 92, top);	right frame a pixel left
panel picture	src/draw.cpp	{"RND", 2, 215, 25}	{"RND", 2, 215, 30}	RND label larger
panel picture	src/draw.cpp	{"OUT", 48, 400, 25}	{"OUT", 50, 400, 25}	OUT label moved
panel picture	src/draw.cpp	{"Undo", 16, 79, 30}	{"Undo", 16, 75, 30}	Undo label higher
panel picture	src/draw.cpp	    const double s = size / 153;	    const double s = size / 150;	stroke font scaled wrong
panel picture	src/draw.cpp	y - size * 1.15 * line	y - size * 1.2 * line	line spacing wrong
panel picture	src/draw.cpp	            glVertex2i(x, y + 21);¶            glVertex2i(x + 21, y + 21);	            glVertex2i(x, y + 20);¶            glVertex2i(x + 21, y + 20);	swatches a row short
panel picture	src/draw.cpp	    glLineWidth(1);¶    for (const Label	    glLineWidth(2);¶    for (const Label	labels drawn bold
panel picture	src/draw.cpp	    glPointSize(1);	    glPointSize(2);	Point icon dots larger
panel picture	src/draw.cpp	    glEnable(GL_LINE_SMOOTH);¶    glLineWidth(3);	    glLineWidth(3);	Line and Circle icons not smoothed
panel picture	src/draw.cpp	    drawCircleIcon();¶    glDisable(GL_LINE_SMOOTH);	    drawCircleIcon();	Square and Polygon icons smoothed
panel picture	src/draw.cpp	(24 + 17 * std::cos	(24 + 16 * std::cos	Circle icon narrower
panel picture	src/draw.cpp	    drawVertices(GL_POLYGON, squareIcon);	    drawVertices(GL_LINE_LOOP, squareIcon);	Square icon hollow
panel picture	src/draw.cpp	    glPointSize(2);¶    drawVertices(GL_POINTS, pointLineIcon);	    drawVertices(GL_POINTS, pointLineIcon);	Point Line icon dots small
panel picture	src/draw.cpp	fromTop(k == 0 ? widthBottom - 1 : widthBottom)	fromTop(widthBottom)	first width sample full length
panel picture	src/draw.cpp	    glLineWidth(4);¶    for (int k = 0; k < patterns.count; k++) {	    glLineWidth(3);¶    for (int k = 0; k < patterns.count; k++) {	pattern samples narrower
panel picture	src/draw.cpp	        auto x = static_cast<float>(cellCentre(patterns, k) + 1);	        auto x = static_cast<float>(cellCentre(patterns, k));	pattern samples a pixel left
panel picture	src/draw.cpp	void drawMenu() {¶    glDisableStripes();	void drawMenu() {	panel not cleared of the items' stipple
panel picture	src/draw.cpp	    glDisableStripes();¶    glDisable(GL_LINE_SMOOTH);¶    glColor3f	    glDisableStripes();¶    glColor3f	panel not cleared of the items' smoothing
panel picture	src/draw.cpp	    drawSamples();¶    glDisableStripes();	    drawSamples();	stipple left on after the panel
panel commands	include/panel.h	{46, ANYX, PanelCommand::Clear, 0},	{45, ANYX, PanelCommand::Clear, 0},	Clear row a pixel short
panel commands	include/panel.h	{92, ANYX, PanelCommand::Undo, 0},	{93, ANYX, PanelCommand::Undo, 0},	Undo row a pixel long
panel commands	include/panel.h	COLOURCELLS = {1, 22, 23, 4};	COLOURCELLS = {1, 23, 23, 4};	colour cells without gaps
panel commands	include/panel.h	{230, LEFTHALF, PanelCommand::Colour, 0},	{230, HALVES, PanelCommand::Colour, 0},	RND in both halves
panel commands	include/panel.h	{322, HALVES, PanelCommand::Kind, 3},	{322, HALVES, PanelCommand::Kind, 4},	Circle, Square row a kind off
panel commands	src/panel.cpp	gFilled = cell == 0;	gFilled = cell != 0;	FILL and OUT swapped
panel commands	include/panel.h	{460, SAMPLECELLS, PanelCommand::Width, 1},	{460, SAMPLECELLS, PanelCommand::Width, 0},	widths off by one
panel commands	include/panel.h	SAMPLECELLS = {2, 7, 10, 9};	SAMPLECELLS = {2, 8, 10, 9};	sample cells a pixel wide
panel commands	src/canvas.cpp	    if (itemCt == 0) return;¶    itemCt--;	    if (itemCt == 0) {¶        glutPostRedisplay();¶        return;¶    }¶    itemCt--;	Undo on nothing asks for a frame
panel commands	src/panel.cpp	itemCt = 0;¶            glutPostRedisplay();	itemCt = 0;	Clear asks for no frame
panel commands	src/panel.cpp	offset % c.pitch >= c.cellWidth) return -1;	offset % c.pitch > c.cellWidth) return -1;	gap columns select
menu	src/menu.cpp	leaf("Point Line", 6)	leaf("Pointline", 6)	entry label changed
menu	src/menu.cpp	leaf("Undo", 14)	leaf("Undo", 13)	Undo entry sends No
menu	src/menu.cpp	        gOutlineSmooth = value == 10;	        gOutlineSmooth = value == 11;	Enable and Disable swapped
menu	src/menu.cpp	        gOutlineSmooth = value == 10;¶        glutPostRedisplay();	        gOutlineSmooth = value == 10;	smoothing asks for no frame
menu	src/menu.cpp	        gFilled = value == 12;	        gFilled = value == 13;	Yes and No swapped
menu	src/menu.cpp	        exit(0);	        exit(1);	Quit fails
menu	src/menu.cpp	glutAttachMenu(GLUT_RIGHT_BUTTON);	glutAttachMenu(GLUT_MIDDLE_BUTTON);	menu on the middle button
menu	src/menu.cpp	    if (value >= 1 && value <= 6) {	    if (value >= 1 && value <= 5) {	Point Line not chosen
menu	src/menu.cpp	leaf("", -1)	leaf("", 0)	blank entry's value
TABLE
)

matching() { [ -z "$pattern" ] || [[ "$1 $2 $3" == *$pattern* ]]; }
while IFS=$'\t' read -r area file _ _ what; do
    [ -n "$area" ] && matching "$area" "$file" "$what" && break
done <<<"$FAULTS" || { echo "not judged: no fault matches '$pattern'"; exit 77; }

helpers_begin mutate
scratch=$RUN/tree
mkdir "$scratch"
git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$scratch"
cp -r "$scratch" "$scratch.pristine"
build="$scratch/build"
echo "building the scratch copy..."
cmake -S "$scratch" -B "$build" -DKOPELIN_TESTS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

# The judges, fastest first, by their names in ctest, which runs each under
# its wrapper (its own X server, or a desktop) with its environment. The
# desktops' stories come before the stand-in window manager's test, so that
# they judge the window's naming.
JUDGES="command_line_test canvas_test render_test unseeded_test panel_test menu_test gnome_test kwin_test xfwm4_test
desktop_test event_stream_test e2e_test wm_test wayland_test"
declare -A judge_dir judge_command
# shellcheck disable=SC2086
while IFS=$'\t' read -r name dir command; do
    judge_dir[$name]=$dir judge_command[$name]=$command
done < <(python3 "$scratch/scripts/ctest-commands.py" "$build" $JUDGES)
[ ${#judge_command[@]} -gt 0 ] || exit 1

# Replaces the one place FROM stands in FILE with TO; fails if it does not stand there once.
apply() {
    FROM=$2 TO=$3 perl -0pi -e '
        my ($from, $to) = ($ENV{FROM}, $ENV{TO});
        s/\xC2\xB6/\n/g for $from, $to;
        my $n = () = /\Q$from\E/g;
        exit 3 unless $n == 1;
        s/\Q$from\E/$to/;' "$1"
}

# Runs one judge; prints what it came to: "passed", "failed (CASE)" where a
# test failed or the test program crashed, or "not judged: WHY" where it
# could not judge: skipped for a missing tool, its world not set up, out
# of time, or ended without a failing test.
run_judge() {
    local status=0 case
    (cd "${judge_dir[$1]}" && KOPELIN_EVENTS=300000 timeout 300 bash -c "${judge_command[$1]}") >"$RUN/log" 2>&1 ||
        status=$?
    case=$(sed -n 's/^\[  FAILED  \] \([A-Za-z0-9_.]*\) (.*/\1/p' "$RUN/log" | head -n 1)
    if [ $status -eq 0 ]; then
        echo passed
    elif [ $status -eq 77 ]; then
        echo "not judged: $1 skipped, $(grep -m 1 'Not installed' "$RUN/log")"
    elif [ $status -eq "$NOT_SET_UP" ]; then
        echo "not judged: $1: $(grep -m 1 'NOT SET UP' "$RUN/log")"
    elif [ $status -eq 124 ]; then
        echo "not judged: $1 ran out of its 300 s"
    elif [ -n "$case" ] || [ $status -gt 128 ]; then
        echo "failed${case:+ ($case)}"
    else
        echo "not judged: $1 ended with status $status and no failing test"
    fi
}

# The first judge that fails: "killed by ..."; where none fails but some
# could not judge, here or on the unchanged program: "not judged: ...";
# else nothing.
judge() {
    local t verdict reasons=("${unable[@]}")
    for t in $JUDGES; do
        verdict=$(run_judge "$t")
        case $verdict in
        passed) ;;
        failed*) echo "killed by $t${verdict#failed}"; return ;;
        *) reasons+=("${verdict#not judged: }") ;;
        esac
    done
    [ ${#reasons[@]} -eq 0 ] && return
    local said="not judged: ${reasons[0]}" reason
    for reason in "${reasons[@]:1}"; do said+="; $reason"; done
    echo "$said"
}

# Every judge that runs must pass on the unchanged program, or no verdict
# on a fault means anything; one that cannot judge it judges no fault.
echo "judging the unchanged program..."
judges=() unable=()
for t in $JUDGES; do
    verdict=$(run_judge "$t")
    case $verdict in
    passed) echo "  $t: passed"; judges+=("$t") ;;
    "not judged"*) echo "  $t: $verdict: it judges no fault"; unable+=("${verdict#not judged: }") ;;
    *) echo "  $t: $verdict: the unchanged program must pass every judge that runs"; tail -n 20 "$RUN/log"
        exit "$NOT_SET_UP" ;;
    esac
done
[ ${#judges[@]} -gt 0 ] || { echo "not judged: no judge could judge the unchanged program"; exit 77; }
JUDGES=${judges[*]}

killed=0 survived=0 unjudged=0 broken=0
while IFS=$'\t' read -r area file from to what; do
    [ -n "$area" ] || continue
    matching "$area" "$file" "$what" || continue
    if ! apply "$scratch/$file" "$from" "$to"; then
        verdict="TABLE: the text is not in $file once"
        broken=$((broken + 1))
    elif ! cmake --build "$build" -j"$(nproc)" >"$RUN/log" 2>&1; then
        verdict="killed by the compiler"
        killed=$((killed + 1))
    else
        verdict=$(judge)
        case $verdict in
        "killed by"*) killed=$((killed + 1)) ;;
        "not judged"*) unjudged=$((unjudged + 1)) ;;
        *) verdict="SURVIVED" survived=$((survived + 1)) ;;
        esac
    fi
    printf '%-15s %-48s %s\n' "$area" "$what" "$verdict"
    cp -p "$scratch.pristine/$file" "$scratch/$file"
    touch "$scratch/$file"
done <<<"$FAULTS"
echo "$killed killed, $survived survived, $unjudged not judged, $broken not applied"
[ $((survived + broken)) -eq 0 ] || exit 1
[ $unjudged -eq 0 ] || exit 77
