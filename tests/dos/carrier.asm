; A DOS door for the tests that watches the carrier as BIOS doors do
; (INT 14h status, AL bit 7): it says it waits, and when the caller hangs
; up it notes that in C:\CARRIER.TXT, as a door saves its state, and ends.
        org 100h

        mov si, waiting
.say:   lodsb
        cmp al, '$'
        je .watch
        mov ah, 01h
        mov dx, 0
        int 14h
        jmp .say

.watch: mov ah, 03h
        mov dx, 0
        int 14h
        test al, 80h
        jnz .watch

        mov ah, 3Ch
        xor cx, cx
        mov dx, note
        int 21h
        mov bx, ax
        mov ah, 40h
        mov cx, lost_end - lost
        mov dx, lost
        int 21h
        mov ah, 3Eh
        int 21h
        mov ax, 4C00h
        int 21h

waiting db 13, 10, "Waiting for the caller to hang up.", 13, 10, "$"
note    db "C:\CARRIER.TXT", 0
lost    db "Carrier lost.", 13, 10
lost_end:
