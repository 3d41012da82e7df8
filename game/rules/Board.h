#pragma once
// The board state a level is played on: the colour grid (the persistent truth), the tiles
// that show it (non-owning), the icon assignment, and the current selection. All rule
// operations change this state at once; the screen then animates what they report.
//
// Use from the play screen: its tile sprite derives from TileState; after dealing or
// restoring a Grid it creates one tile per non-empty cell and hands it to putTile().
// A first tap calls calCascadeStar(); a second one removeCascadeStar(), whose Removal
// lists the tiles to fade out and one TileMove per remaining tile to animate.

#include <vector>

#include "rules/BoardTypes.h"
#include "rules/TileMove.h"
#include "rules/TileState.h"

namespace rules {

// What a second tap (or a hammer tap) did to the board, for the screen to animate.
struct Removal {
    int points = 0;                       // 0 when nothing was removed
    std::vector<TileState*> removed;      // tiles taken off the board, in selection order
    std::vector<TileState*> deselected;   // a lone tile whose selection was only dropped
    std::vector<TileMove> moves;          // one entry per remaining tile, row-major
};

class Board {
public:
    Board() = default;
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // --- state ---------------------------------------------------------------------
    const Grid& grid() const { return grid_; }
    int colourAt(int row, int column) const;  // 0 outside the board
    IconAssignment& icons() { return icons_; }
    const IconAssignment& icons() const { return icons_; }
    int iconIndexOfType(int type) const;      // icon 0..11 of colour 1..5, else -1
    int tileCount() const;

    // Puts a tile into its cell (tile->row, tile->column) and writes its type into the
    // grid. Refused (false) for a null tile, a cell off the board or a type outside 1..5.
    bool putTile(TileState* tile);
    // Empties the whole board and the selection (the tiles themselves are the screen's).
    void clear();

    // Tile of a cell: null when outside or empty.
    TileState* tileAt(int row, int column) const;
    // Same, and also null while the tile is marked visited by a search.
    TileState* getStarFormRC(int row, int column) const;
    // 1 when the selection holds a tile at (row, column), else 0.
    int starIsExsit(int row, int column) const;

    // --- selection and removal -----------------------------------------------------
    const std::vector<TileState*>& selection() const { return selection_; }
    // Fills the selection with the group at (row, column): the tapped tile first, then
    // depth first with the neighbour found last explored first (left, up, right, down).
    void calCascadeStar(int row, int column);
    void clearSelection() { selection_.clear(); }
    // Makes the one tile at (row, column) the whole selection (the hammer). False when
    // there is no tile there; the selection is then empty.
    bool selectSingle(int row, int column);
    // Cells whose tiles hop after a selection: in the selected span of columns, every
    // tile at or above the lowest selected row of its column, row-major from the lowest
    // selected row. Empty for an empty selection.
    std::vector<Cell> upAndDownCells() const;
    // Sets the cells of the selected tiles to 0 and empties the selection.
    std::vector<TileState*> removeSelection();
    void removeSelection(std::vector<TileState*>& removed);  // refills the caller's list
    // The rule part of a second tap: scores and removes a group of two or more (or any
    // selection with the hammer armed), otherwise drops the selection; then collapses.
    Removal removeCascadeStar(bool hammerArmed);
    // Same, refilling a Removal the caller keeps, so a steady game allocates nothing.
    void removeCascadeStar(bool hammerArmed, Removal& result);

    // --- collapse, in this order ---------------------------------------------------
    void calcuMoveDisToDown();
    void updateMapToDown();
    void calcuMoveDisToLeft();
    void updateMapToLeft();
    // Every tile, row-major: from its drawn cell to its cell. Marks the tile as drawn at
    // its cell at once, since the screen starts the move now; a later collapse during
    // the animation then only adds its own offset.
    std::vector<TileMove> moveDownAndLeft();
    void moveDownAndLeft(std::vector<TileMove>& moves);  // refills the caller's list
    // The four passes and moveDownAndLeft.
    std::vector<TileMove> collapse();
    void collapse(std::vector<TileMove>& moves);
    // Single-tile forms of the two commit passes.
    void callFuncMoveOver(TileState* tile);
    void callFuncMoveOverOfLeft(TileState* tile);

    // --- level end and tools -------------------------------------------------------
    // True when some move is left: two edge-adjacent tiles of one colour (unvisited).
    bool panDuanStarCanTouchForPlay() const;
    // Empties one cell and returns its tile (null when it was empty).
    TileState* takeTile(int row, int column);
    // Gives a tile on the board a new colour and writes it into the grid. False when the
    // tile is not the one in its cell or the type is outside 1..5.
    bool recolourTile(TileState* tile, int type);

private:
    bool holds(const TileState* tile) const;
    // Marks the tile at (row, column) and every tile stacked directly on it.
    void markStackFrom(int row, int column, int distance);
    // Moves a marked tile to its new cell and clears its marks; a target off the board
    // or taken by another tile only clears the marks.
    void commitMove(TileState* tile, int newRow, int newColumn);

    Grid grid_{};
    TileState* tiles_[kRows][kColumns] = {};
    IconAssignment icons_{};
    std::vector<TileState*> selection_;
    std::vector<TileState*> searchStack_;  // used only at its back
};

}  // namespace rules
