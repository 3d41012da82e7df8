# Draws the simulator's CSV: gnuplot -e "csv='balance.csv'; png='balance.png'" plot.gp
set datafile separator ','
set terminal pngcairo size 1200,900 font 'DejaVu Sans,13'
set output png
set multiplot layout 2,1 title "Hue Drop: bot players against the level targets"
set key top right
set grid ytics
set xlabel 'level'
set xrange [0.5:12.5]
set xtics 1

set ylabel 'runs that pass the level (%)'
set yrange [0:100]
plot csv using 2:(strcol(1) eq 'random' ? 100*$7 : 1/0) skip 1 with linespoints lw 2 pt 7 title 'random', \
     csv using 2:(strcol(1) eq 'greedy' ? 100*$7 : 1/0) skip 1 with linespoints lw 2 pt 5 title 'greedy (largest group)', \
     csv using 2:(strcol(1) eq 'lookahead' ? 100*$7 : 1/0) skip 1 with linespoints lw 2 pt 9 title 'lookahead (beam search)', \
     50 with lines dt 2 lc 'gray' notitle

set ylabel 'points scored in the level (mean, bonus included)'
set yrange [0:2600]
set key bottom right
plot csv using 2:(strcol(1) eq 'random' ? $11+$13 : 1/0) skip 1 with linespoints lw 2 pt 7 title 'random', \
     csv using 2:(strcol(1) eq 'greedy' ? $11+$13 : 1/0) skip 1 with linespoints lw 2 pt 5 title 'greedy (largest group)', \
     csv using 2:(strcol(1) eq 'lookahead' ? $11+$13 : 1/0) skip 1 with linespoints lw 2 pt 9 title 'lookahead (beam search)', \
     2200 with lines dt 2 lw 2 lc 'red' title 'what each level adds to the target (2200)'
unset multiplot
