Measured it twice. The two measurements still disagree.
The bug lived in the one file I swore I never touched.
My code compiles. I am as surprised as you are.
A comment says why; the code already says what, badly.
I backed up everything except the backup script.
The glue is drying. So is my patience.
Every workaround I wrote in a hurry has outlived the machine it ran on.
Every shelf I build is level in at least one direction.
The manual was read. The manual was wrong.
Tested on my machine, which is now the reference machine.
If it rattles, tighten it; if it squeaks, oil it; if it beeps, run.
I fixed the leak by moving the bucket.
My bench is clean only in the photographs.
The soldering iron knows which end I will pick up.
Version 2 will fix everything version 1 was going to fix.
Off by one? I prefer to call it an early start.
The screw I dropped has joined the others under the bench.
My to-do list has a to-do list.
I would tidy that function, but it has tenure.
Tape fixes nothing, but it postpones the question.
The printer sensed my deadline and chose violence.
Sawdust is just wood that has given up.
A program without tests is a rumour.
I labelled the cables. The labels fell off in order.
The wire I ran "just for now" turns twelve this spring.
The spirit level says I am unbalanced. Fair.
Parts left over means it was a kit; parts missing means it was art.
Compile, run, mutter, repeat.
I keep my sharpest chisel in the drawer I never open.
Undo is the most honest key on the keyboard.
Two clamps are never enough. Neither are three.
The deadline moved. Unfortunately, it moved closer.
One missing quote mark, three hundred complaints from the compiler.
The varnish is dry; the fingerprint in it is forever.
Deleting two hundred lines was the best work I did all week.
My workshop has three seasons: sawdust, glue and searching.
The scope shows a flat line. Either all is well or all is lost.
Read the error message. Then read it again, slowly.
I sharpened the pencil so well it became a hazard.
Café-grade coffee in a workshop-grade mug.
Naïve estimates are the only kind I seem to make.
I ran the tests and the tests ran away.
The belt sander has opinions about my fingertips.
The TODO from last spring has become part of the furniture.
I documented the bug so thoroughly it became a feature.
The big hammer stays on the wall, as a reminder.
The build is green. Nobody touch anything.
If it fits on the first try, check that it is the right part.
My keyboard has one key worn smooth: Backspace.
Every project has a drawer of parts from the project before it.
The pliers are exactly where I left them, which is nowhere.
A warning ignored today is an error next week.
The tape measure is the only thing in the shop that always comes back.
The code review found my bug, my style and my lunch.
I reinvented the wheel; mine is slightly square.
Nothing finds a bug like explaining it to the cat.
The hinge went on upside down, so now it opens with character.
Patched it once, patched it twice, rewrote it on the third night.
Close enough for woodwork, far too close for plumbing.
Sandpaper comes in grits from "gentle" to "regret".
